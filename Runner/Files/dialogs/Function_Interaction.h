#pragma once

// Registers the interaction functions that exist so far: show_message and show_question.
void RegisterInteractionFunctions();
