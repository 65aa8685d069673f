/*
 * Advances the research meters with game time, lets a token push one forward, and copies the state
 * to the images, captions and buttons. Raw progress in imageMeterAmounts may pass 1; ShownFill
 * clamps it wherever it is displayed or tested. A change of progress is followed by
 * UpdateFillAmounts and a change of tokens by UpdateTokenText, and both end in RefreshButtons
 * because a button depends on both values.
 */
#include "game/growth/research_manager.h"

#include "engine/core/assert.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/ui/format.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {
using namespace engine;

namespace {
StaticReset gReset([] { ResearchManager::researchMan = nullptr; });
}  // namespace

// The update methods dereference the texts, images and buttons without null checks, so these must
// be set before Start runs.
void ResearchManager::CheckWiring() const {
    FC_ASSERT(window, "ResearchManager.window is wired");
    FC_ASSERT(tokenAmountText, "ResearchManager.tokenAmountText is wired");
    for (int k = 0; k < kMeters; ++k) {
        const size_t i = static_cast<size_t>(k);
        FC_ASSERT(images[i] && tokenButtons[i] && tokenButtonTexts[i],
                  "ResearchManager.images, tokenButtons and tokenButtonTexts are wired for every meter");
    }
}

void ResearchManager::Awake() {
    researchMan = this;
}

void ResearchManager::OnDestroy() {
    if (researchMan == this) researchMan = nullptr;
}

void ResearchManager::Start() {
    currentTokens = kStartTokens;
    UpdateFillAmounts();
    UpdateTokenText();
}

void ResearchManager::Update() {
    const float d = Time::deltaTime() * kFillPerSecond;
    for (float& p : imageMeterAmounts) p += d;
    UpdateFillAmounts();
}

float ResearchManager::ShownFill(int k) const {
    if (k < 0 || k >= kMeters) return 0.0f;
    return std::clamp(imageMeterAmounts[static_cast<size_t>(k)], 0.0f, 1.0f);
}

void ResearchManager::AwardAToken() {
    // Stops at the int32_t maximum, since signed overflow is undefined.
    if (currentTokens < std::numeric_limits<int32_t>::max()) ++currentTokens;
    UpdateTokenText();
}

bool ResearchManager::GiveToken(int curMeterToFill) {
    // ShownFill gives 0 for a bad index, so without this check such a meter would look empty and
    // the write below would leave the array.
    if (curMeterToFill < 0 || curMeterToFill >= kMeters) return false;
    if (currentTokens <= 0 || ShownFill(curMeterToFill) >= 1.0f) return false;
    // May overshoot: 0.95 becomes 1.05, shown as 1, and the token is still spent whole.
    imageMeterAmounts[static_cast<size_t>(curMeterToFill)] += kTokenStep;
    UpdateFillAmounts();
    --currentTokens;
    // Refreshes the buttons again, now with the lower count, so spending the last token disables
    // them all.
    UpdateTokenText();
    return true;
}

void ResearchManager::UpdateFillAmounts() {
    for (int k = 0; k < kMeters; ++k) {
        const size_t i = static_cast<size_t>(k);
        images[i]->fillAmount = ShownFill(k);
    }
    RefreshButtons();
}

void ResearchManager::UpdateTokenText() {
    tokenAmountText->text = "Tokens: " + FormatN0(currentTokens);
    RefreshButtons();
}

void ResearchManager::RefreshButtons() {
    // A full meter takes no more tokens, and nothing can be spent without one.
    for (int k = 0; k < kMeters; ++k) {
        const size_t i = static_cast<size_t>(k);
        const bool full = ShownFill(k) >= 1.0f;
        tokenButtons[i]->interactable = currentTokens > 0 && !full;
        const std::string& want = full ? fullCaption : tokenCaption;
        // This runs every frame through Update, so a caption is written only when it changes.
        if (tokenButtonTexts[i]->text != want) tokenButtonTexts[i]->text = want;
    }
}

void ResearchManager::OpenScreen() {
    OpenBusinessWindow(window, bottomMenuIndex);
    UpdateFillAmounts();
    UpdateTokenText();
}

void ResearchManager::CloseScreen() {
    CloseBusinessWindow(window);
}

}  // namespace game
