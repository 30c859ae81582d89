/*
 * Builds web addresses for a map, a search and a login page and hands them to one replaceable
 * opener. Text from the caller goes through WithQuery, which normalizes it and encodes it as the q
 * value, so the public calls differ only in how they join their parts. Opening ends in Opener(),
 * the one piece of shared state, so replacing it redirects them all.
 */
#include "webtools.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace {
// The services' addresses; their paths and query keys are the ones the pages expect.
const char *const kMapBase = "https://www.google.com/maps";
const char *const kSearchBase = "https://www.google.com/search";
const char *const kNavLogin = "https://onlineszamla.nav.gov.hu/login";

bool webToolsTrimmed(QChar AChar) { return AChar.unicode() <= 0x20; }
} // namespace

QString TWebTools::NormalizeText(const QString &AText)
{
  // For a text of blanks only, the two ends meet and the result is empty.
  qsizetype from = 0, to = AText.size();
  while (from < to && webToolsTrimmed(AText.at(from)))
    ++from;
  while (to > from && webToolsTrimmed(AText.at(to - 1)))
    --to;
  QString s = AText.mid(from, to - from);
  // QString::replace does not look again at what it put in: one pass.
  s.replace(QStringLiteral("  "), QStringLiteral(" "));
  return s;
}

QUrl TWebTools::WithQuery(const QString &ABase, const QString &AText)
{
  // The text "A&B" gives ?q=A%26B after ABase, one value and not a second key.
  QUrl url(ABase);
  QUrlQuery query;
  // Encoded here in full, so that "+", "&" and "=" of a name stay part of the value.
  query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(NormalizeText(AText))));
  url.setQuery(query);
  return url;
}

QUrl TWebTools::GoogleMapUrl(const QString &APostalCode, const QString &ACountry, const QString &ASettlement,
                             const QString &AAddress)
{
  return WithQuery(QString::fromLatin1(kMapBase),
                   AAddress + u' ' + ASettlement + QStringLiteral(", ") + APostalCode + u' ' + ACountry);
}

QUrl TWebTools::GoogleSearchUrl(const QStringList &ATexts)
{
  QString text;
  // Empty texts only add blanks: "a", "", "b" joins to "a  b ", which WithQuery brings to "a b".
  for (const QString &t : ATexts)
    text += t + u' ';
  return WithQuery(QString::fromLatin1(kSearchBase), text);
}

QUrl TWebTools::NavOsaLoginUrl() { return QUrl(QString::fromLatin1(kNavLogin)); }

std::function<void(const QUrl &)> &TWebTools::Opener()
{
  // Made at the first call and returned by reference, so a function assigned to it serves every
  // later opening; an empty one would throw when called.
  static std::function<void(const QUrl &)> opener = [](const QUrl &AUrl) { QDesktopServices::openUrl(AUrl); };
  return opener;
}

void TWebTools::AddressToGoogleMap(const QString &APostalCode, const QString &ACountry, const QString &ASettlement,
                                   const QString &AAddress)
{
  Opener()(GoogleMapUrl(APostalCode, ACountry, ASettlement, AAddress));
}

void TWebTools::GoogleSearch(const QString &AText) { Opener()(WithQuery(QString::fromLatin1(kSearchBase), AText)); }

void TWebTools::GoogleSearch(const QString &AText1, const QString &AText2)
{
  GoogleSearch(AText1 + u' ' + AText2);
}

void TWebTools::GoogleSearch(const QString &AText1, const QString &AText2, const QString &AText3)
{
  GoogleSearch(AText1 + u' ' + AText2 + u' ' + AText3);
}

void TWebTools::GoogleSearch(const QStringList &ATexts) { Opener()(GoogleSearchUrl(ATexts)); }

void TWebTools::OpenNavOsaLogin() { Opener()(NavOsaLoginUrl()); }
