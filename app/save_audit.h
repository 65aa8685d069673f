#pragma once
// The kill test's witness (scripts/kill-test): with FORECOURT_SAVE_AUDIT=FILE in the environment,
// every save appends one line to FILE before its texts go to the writer, naming the digest of each of
// the three texts and what the live game held at that moment. A checker then tells whether the files
// a killed game left are one set the game really made, and whether that set holds every car once.
// Without the variable nothing is installed.
//
//   save <pid> <n> <game> <tile> <staff> cash <c> sold <s> lot <l> tiles <t>
//   load <pid> <game> <tile> <staff> cash <c> sold <s> lot <l> tiles <t> salesum <x> vehsales <y>
//        recovery <clean|finished|undone|stuck>
//
// A save line is written as a save makes its texts: each file is "<bytes>:<fnv1a64 hex>" of its
// text, or "-" for a file that save left alone; <l> is the number of cars on the lot (the lot
// registry), <s> the length of the sold list, <t> the parking tiles in use. A load line is written at the end
// of each load: the files as the load read them (after it finished or undid a save a crash had interrupted;
// "missing" for a file that is not there), what the loaded lot holds, the used parking tiles <t>,
// the sum of the sold list's prices <x>, the game record's sales total <y>, and what the start did
// with a save the kill had interrupted.
namespace app {

void InstallSaveAudit();

}  // namespace app
