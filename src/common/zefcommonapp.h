#pragma once

// The texts by which the program presents itself.

#include <QString>

namespace zef::common::app {

QString GetAppTitle();
QString GetAppDeveloperName();
QString GetAppAddress();
QString GetAppEmail();
QString GetAppWebAddress();
// The maker's line: 1 English label, 2 German, anything else Hungarian.
QString GetAppDeveloperText(int ALanguage);
QString GetAppCopyright();
QString GetVersionHistoryStart();

} // namespace zef::common::app
