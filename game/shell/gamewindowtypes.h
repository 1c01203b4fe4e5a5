#pragma once

class TWindowManager;

// Tells the window script the game's window classes, each under its own class name, in a fixed order.
void RegisterGameWindowTypes(TWindowManager* manager);
