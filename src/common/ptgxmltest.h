#pragma once
// The cash-register journal-file test that the posting settings window offers: reads the
// files in test mode and builds their tax days. The cash-register subsystem installs it;
// until then it is empty.
#include <QString>
#include <QStringList>
#include <functional>

using TPtgXmlFileTest = std::function<bool(const QStringList &AFiles, QString &AMessage)>;
TPtgXmlFileTest &PtgXmlFileTest();
