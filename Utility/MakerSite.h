#pragma once

#include <QString>

// The maker's web site as the user sees it. The address the online functions
// use is TGlobalResources::Nirel_URL(); its built-in default is a placeholder,
// so only a site the settings store names is ever shown or opened.

// The site the settings store names ("Nirel_URL"); empty when none is set.
QString ConfiguredSite();

// Opens the configured site + Page (for example "/Download.aspx") in the
// browser; false, opening nothing, while no site is configured.
bool OpenMakerSite(const QString &Page = QString());
