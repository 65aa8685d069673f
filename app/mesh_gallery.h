#pragma once
// Development scenes of what is made in code (not the game): see mesh_gallery.cpp.
namespace app {
inline constexpr const char* kGallerySceneName = "MeshGallery";
inline constexpr const char* kHandGamePreviewName = "HandGamePreview";
void RegisterMeshGallery();
}  // namespace app
