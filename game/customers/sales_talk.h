#pragma once
// The sales talk a customer holds with the salesperson who reached it. The negotiation component on a
// customer implements this; the walker starts the talk through it.
namespace game {

class NPCWander;

class SalesTalk {
  public:
    virtual ~SalesTalk() = default;
    // Starts the talk with the salesperson of employee slot `employee`, whose walker is `wand`. The
    // salesperson is free for another job from here on; the talk's end hands it back through
    // TalkEnded with the job number it had when the talk started (salesJob), which sends it home
    // only if it has no newer job.
    virtual void CheckForNegotiation(int employee, NPCWander* wand) = 0;
};

}  // namespace game
