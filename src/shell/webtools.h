#pragma once
// Web pages for registers and documents: a map of an address, a web search for texts and
// the tax authority's online-invoice login, each opened in the user's default browser.
// Class operations only; the addresses are built apart from opening them, so they can be
// checked without a browser.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class TWebTools
{
public:
  TWebTools() = delete;

  // Trimmed (blanks and control characters at both ends), then every two blanks made one
  // in a single pass: four blanks in a row become two.
  static QString NormalizeText(const QString &AText);

  // "Address Settlement, PostalCode Country" on the map service.
  static QUrl GoogleMapUrl(const QString &APostalCode, const QString &ACountry, const QString &ASettlement,
                           const QString &AAddress);
  // Each text followed by one blank, as the array form of the search joins them.
  static QUrl GoogleSearchUrl(const QStringList &ATexts);
  static QUrl NavOsaLoginUrl();

  static void AddressToGoogleMap(const QString &APostalCode, const QString &ACountry, const QString &ASettlement,
                                 const QString &AAddress);
  static void GoogleSearch(const QString &AText);
  static void GoogleSearch(const QString &AText1, const QString &AText2);
  static void GoogleSearch(const QString &AText1, const QString &AText2, const QString &AText3);
  static void GoogleSearch(const QStringList &ATexts);
  static void OpenNavOsaLogin();

  // Opens an address; the default hands it to the desktop's browser (a failure is not
  // reported). Tests put their own here.
  static std::function<void(const QUrl &)> &Opener();

private:
  static QUrl WithQuery(const QString &ABase, const QString &AText);
};
