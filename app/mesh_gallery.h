#pragma once
// A development scene of the meshes made in code (not the game): see mesh_gallery.cpp.
namespace app {
inline constexpr const char* kGallerySceneName = "MeshGallery";
void RegisterMeshGallery();
}  // namespace app
