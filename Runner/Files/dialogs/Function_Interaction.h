#pragma once

// Registers the interaction functions, the fifth block of the function registry: splash
// screens, the information page, the high-score table, messages, questions and the pop-up
// menu, input dialogs, and the keyboard, mouse and joystick queries.
void RegisterInteractionFunctions();
