#pragma once
// What the customers ask of the sales floor above them: the list of profiles on the lot, sending a
// salesperson, the hand assignment window and the negotiation popup. The sales subsystem answers
// (RandomEvents registers itself when it wakes, the negotiation its popup); with nobody there a
// customer asking for help is released and the popup stays shut.
namespace game {

class CharacterEmotion;
class NPCWander;

class SalesFloor {
  public:
    virtual ~SalesFloor() = default;

    // The alerts and dispatch of the lot scene (null until it wakes and after it is gone).
    static inline SalesFloor* current = nullptr;
    // Opens the negotiation popup showing figure `npcType` (CustomerNegotiation::OpenNegotPopup).
    static inline void (*openNegotPopup)(int npcType) = nullptr;

    // A profile joins the list when its person first walks, and leaves it when the person is gone.
    virtual void AddProfile(CharacterEmotion* c) = 0;
    virtual void RemoveProfile(const CharacterEmotion* c) = 0;
    // Sends salesperson `emp` to customer `npc`; true when one was sent.
    virtual bool SendNPCservice(int emp, NPCWander* npc, bool fromWindow) = 0;
    // Closes the assignment window if it is about `npc`, leaving the customer alone.
    virtual void DropAssignmentFor(const NPCWander* npc) = 0;
    // Opens the hand assignment for a customer asking for help.
    virtual void AssignSalesperson(CharacterEmotion* charToEvent, NPCWander* wanderScript) = 0;

    // The assignment through the current floor; without one the customer is released at once.
    static void SendSalesToNPC(CharacterEmotion* charToEvent, NPCWander* wanderScript);
};

}  // namespace game
