#include "shell/mainactions.h"
#include "shell/remotesupport.h"
#include "shell/webtools.h"

#include "support/modaldialogs.h"

#include <QLabel>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

QString queryText(const QUrl &AUrl)
{
  return QUrlQuery(AUrl).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
}

// The address parts in the map's order, the blanks an empty part leaves, and what the
// trimming and the one-pass blank collapse make of them.
TEST(Shell_WebTools, MapTextsJoinTheAddressParts)
{
  struct Case
  {
    const char *PostalCode, *Country, *Settlement, *Address, *Text;
  } cases[] = {
      {"6720", "Magyarország", "Szeged", "Kárász utca 5", "Kárász utca 5 Szeged, 6720 Magyarország"},
      // No postal code: two blanks after the comma, collapsed to one.
      {"", "Magyarország", "Szeged", "Kárász utca 5", "Kárász utca 5 Szeged, Magyarország"},
      // No place: the blank before the comma stays.
      {"6720", "Magyarország", "", "Kárász utca 5", "Kárász utca 5 , 6720 Magyarország"},
      // No address: the leading blank is trimmed away.
      {"6720", "Magyarország", "Szeged", "", "Szeged, 6720 Magyarország"},
      {"", "", "", "", ","},
  };
  for (const Case &c : cases) {
    const QUrl url = TWebTools::GoogleMapUrl(QString::fromUtf8(c.PostalCode), QString::fromUtf8(c.Country),
                                             QString::fromUtf8(c.Settlement), QString::fromUtf8(c.Address));
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/maps"));
    EXPECT_EQ(queryText(url), QString::fromUtf8(c.Text));
  }
}

TEST(Shell_WebTools, SearchTextsAreTrimmedAndTheirDoubleBlanksCollapsedOnce)
{
  struct Case
  {
    QStringList Texts;
    const char *Text;
  } cases[] = {
      {{QStringLiteral("Kiss Kft."), QStringLiteral("12345678-2-23")}, "Kiss Kft. 12345678-2-23"},
      // The partner list's identifiers: empty ones leave double blanks, the last one trails.
      {{QStringLiteral("Kiss Kft."), QString(), QStringLiteral("12345678-2-23"), QString(), QString()},
       "Kiss Kft. 12345678-2-23"},
      {{QStringLiteral("\t Kiss  \n")}, "Kiss"},
      // One pass: four blanks become two, not one.
      {{QStringLiteral("a    b")}, "a  b"},
      {{QString(), QString()}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text);
    const QUrl url = TWebTools::GoogleSearchUrl(c.Texts);
    EXPECT_EQ(url.host(), QStringLiteral("www.google.com"));
    EXPECT_EQ(url.path(), QStringLiteral("/search"));
    EXPECT_EQ(queryText(url), QString::fromUtf8(c.Text));
  }
  EXPECT_EQ(TWebTools::NormalizeText(QStringLiteral("  a  b    c \r\n")), QStringLiteral("a b  c"));
}

// Characters with a meaning in an address stay part of the searched text.
TEST(Shell_WebTools, TheQueryValueIsFullyEncoded)
{
  const QUrl url = TWebTools::GoogleSearchUrl({QStringLiteral("A+B & C=D Kft."), QStringLiteral("Győr")});
  EXPECT_EQ(url.toString(QUrl::FullyEncoded),
            QStringLiteral("https://www.google.com/search?q=A%2BB%20%26%20C%3DD%20Kft.%20Gy%C5%91r"));
  EXPECT_EQ(queryText(url), QStringLiteral("A+B & C=D Kft. Győr"));
}

TEST(Shell_WebTools, EachOperationOpensItsAddress)
{
  QList<QUrl> opened;
  auto previous = TWebTools::Opener();
  TWebTools::Opener() = [&opened](const QUrl &AUrl) { opened << AUrl; };
  TWebTools::GoogleSearch(QStringLiteral("egy"));
  TWebTools::GoogleSearch(QStringLiteral("egy"), QStringLiteral("kettő"));
  TWebTools::GoogleSearch(QStringLiteral("egy"), QString(), QStringLiteral("három"));
  TWebTools::GoogleSearch(QStringList{QStringLiteral("egy"), QStringLiteral("négy")});
  TWebTools::AddressToGoogleMap(QStringLiteral("1055"), QStringLiteral("Magyarország"), QStringLiteral("Budapest"),
                                QStringLiteral("Kossuth tér 1"));
  TWebTools::OpenNavOsaLogin();
  TWebTools::Opener() = previous;
  ASSERT_EQ(opened.size(), 6);
  EXPECT_EQ(queryText(opened[0]), QStringLiteral("egy"));
  EXPECT_EQ(queryText(opened[1]), QStringLiteral("egy kettő"));
  EXPECT_EQ(queryText(opened[2]), QStringLiteral("egy három"));
  EXPECT_EQ(queryText(opened[3]), QStringLiteral("egy négy"));
  EXPECT_EQ(queryText(opened[4]), QStringLiteral("Kossuth tér 1 Budapest, 1055 Magyarország"));
  EXPECT_EQ(opened[5].toString(), QStringLiteral("https://onlineszamla.nav.gov.hu/login"));
  EXPECT_FALSE(opened[5].hasQuery());
}

// The remote-support command stays and says it is not offered here.
TEST(Shell_WebTools, RemoteSupportSaysItIsNotAvailableHere)
{
  TRemoteSupport::Register();
  QString shown;
  orvena::test::onModal([&shown](QDialog *ADialog) {
    for (QLabel *l : ADialog->findChildren<QLabel *>())
      shown += l->text();
    ADialog->accept();
  });
  QList<zef::Variant> args;
  bool found = false;
  TMainCommandRegistry::Instance().Run(QStringLiteral("RemoteSupport"), args, found);
  TRemoteSupport::Unregister();
  EXPECT_TRUE(found);
  EXPECT_TRUE(shown.contains(QString::fromUtf8(TRemoteSupport::SNotAvailableHere))) << shown.toStdString();
  EXPECT_FALSE(TMainCommandRegistry::Instance().IsRegistered(QStringLiteral("RemoteSupport")));
}

} // namespace
