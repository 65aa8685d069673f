#pragma once
// Relays on a customer that turn the player's tap on its help-needed marker into the salesperson
// assignment.
#include "engine/core/component.h"

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

class CharacterEmotion;
class NPCWander;

class NPCIssue : public engine::Component {
  public:
    engine::GameObject* exclamationAlert = nullptr;  // the help-needed marker above the customer
    CharacterEmotion* charEmotion = nullptr;
    NPCWander* wanderScript = nullptr;
    engine::NavMeshAgent* agent = nullptr;

    // Holds the customer for the assignment window and opens it.
    void SendHelpToNPC();
};

class ProblemNPC : public engine::Component {
  public:
    NPCIssue* npcIssueScript = nullptr;
    void SendIssue();
};

}  // namespace game
