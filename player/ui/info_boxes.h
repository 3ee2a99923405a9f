// The info box (the show's title, credits, links and description) and the
// details box (the active picture's details and link) shown between play
// cycles. Both return 1 for "Play" and 0 for "Exit", the close box or a close
// request of the platform. Also the program's message box.
#pragma once

#include <memory>
#include <string>

class TWrapperHeader;
class TElement;
struct TBoxLayout;

int ShowInfoBox(const std::shared_ptr<TWrapperHeader>& header);
int ShowDetailsBox(const std::shared_ptr<TElement>& element);

// Shows a box laid out as given and returns its result (0 without a display).
int ShowBox(const TBoxLayout& layout);

// Shows a message in a box titled with the program's name until "OK", the
// close box or a close request of the platform (a termination signal), so a
// program that ends after it can always be ended. Without a display the text
// goes to standard error.
void ShowMessageBox(const std::string& text);
