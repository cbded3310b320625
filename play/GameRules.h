#pragma once
// The rules of a run, once per frame after the object pass: the hat picked up, the game lost
// (the ground, or no hearts left), a restart, the game won (the hat brought to Santa), and what
// the time trial makes of them.

class Lumox;
class Santa;

extern bool gameOver; // lost; cleared only by a restart
extern bool gameWon;  // the hat was delivered; never cleared

// Within this distance of Santa, carrying the hat, the game is won.
inline constexpr float kWinDistance = 5.0f;

// The rabbit touching the hat takes it.
void pickUpHat(Lumox& player);
// Lose, restart, win, in this order, then the time trial's rules on them; not while paused.
void applyRules(Lumox& player);
// A won game: Santa wears the hat, the rabbit no longer carries it.
void settleWin(Lumox& player, Santa& santa);
// A new level: neither lost nor won, no restart pending.
void resetRules();
