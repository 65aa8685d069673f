#pragma once
// The kill test's witness (scripts/kill-test): with FORECOURT_SAVE_AUDIT=FILE in the environment,
// every save appends one line to FILE before its texts go to the writer, naming the digest of each of
// the three texts and what the live game held at that moment. A checker then tells whether the files
// a killed game left are one set the game really made, and whether that set holds every car once.
// Without the variable nothing is installed.
//
//   save <pid> <n> <game> <tile> <staff> cash <c> sold <s> lot <l>
//
// where each file is "<bytes>:<fnv1a64 hex>", or "-" for a file that save left alone; <l> is the
// number of cars on the lot (the lot registry), <s> the length of the sold list.
namespace app {

void InstallSaveAudit();

}  // namespace app
