#pragma once

class QBoxLayout;
class TTabbedForm;

// The way into the list check from the main window: a button "Проверка списка" added at the right
// end of the header bar. Its window is made on the first click, lives as long as the main window,
// and a double-click on one of its rows looks that number up in the main window; its rows' "Справка (PDF)"
// and "Печать" look the number up the same way and then make the report.
namespace ListCheckEntry
{
void addTo(TTabbedForm& form, QBoxLayout& header);
} // namespace ListCheckEntry
