#pragma once

#include <QString>

// Built-in texts. Each is a setting: a value of the same name under the
// program's registry key (see Registrey_UNT) overrides it; otherwise the
// built-in default is deciphered on every call. The getters use no instance
// data, so they work before start-up has made the global instance.
// The password is never to be logged, shown or put into an error text.
class TGlobalResources
{
public:
    // The password of the program database and of every template package.
    static QString db_Password();
    // Base address of the maker's web site, without a trailing "/".
    static QString Nirel_URL();
    // Heading of the two help messages.
    static QString MSG_MessageCaption();
};
