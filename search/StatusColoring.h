#pragma once

class ListView;

// Colors the status text (Text7) of every item of the result list: the text "Действующий" green, then
// by its hidden state code (Text8) the color of the state's category (RegisterStates), a later match
// overriding an earlier one; a code that is not one of the register's states leaves the color as it is.
// An item that lacks one of the objects ends its own tests there, silently.
void colorStatuses(ListView& list);
