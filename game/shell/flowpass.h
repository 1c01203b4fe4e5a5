#pragma once

// A pass of the screen flow: from the main menu's Play until the player is back at the menu. What it
// leaves behind once its screens are gone must not reach the next one: a Play after the flow started
// again opens the kitchen preparation or the story scene the game's progress asks for.

// Leaves the pass whose screens are open, as the flow starts again over them: the kitchen preparation
// gives back its tutorial's purchase and deletes the level it made, as its quit button does; the level
// window gives back an armed power-up (a level made for a window still to come is deleted); then
// ResetFlowPass.
void LeaveFlowPass();
// What belongs to one pass and outlives its screens, as at the game's start: the loading screen's two
// flags, the à-la-carte kitchen, and whether a game is under way or paused, in which mode.
void ResetFlowPass();
// The flow starts again, the old one's screens closed and what they had queued dropped: the notices not
// yet shown are queued for the new flow.
void StartFlowAgain();
