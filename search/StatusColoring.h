#pragma once

class ListView;

// Colors the status text (Text7) of every item of the result list: the text "Действующий" green, then,
// by its hidden state code (Text8), the color of a state that is ending, ceased or suspended
// (RegisterStates), which overrides the green; other codes leave the color as it is.
// An item that lacks one of the objects ends its own tests there, silently.
void colorStatuses(ListView& list);
