/*
 * Runs the company lookup against a local HTTP server that returns canned pages, so no test
 * depends on the real service. The fixture points the shared service settings at that server and
 * registers one data page; tests add further addresses before they start a lookup. They cover
 * reading the data page, finding the registry number from a name or tax number, and the two ways a
 * lookup can end without data. The settings are global, so the fixture restores them after each
 * test.
 */
#include "support/localhttpserver.h"

#include "registers/firms/frm_cegtarinfo.h"
#include "registers/firms/nemzeticegtar.h"
#include "registers/registerservicesettings.h"

#include "zef/common/zefexception.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Pages of our own making in the layout the lookup reads: a result list and a data page.
const QByteArray kListPage = R"(<html><body><ul id="ceglista">
<li class=" paros"><span class="cegadat"><span class="nev">Minta Kft.</span>
<span class="cjsz">Cégjegyzékszám: 01 09 123456</span></span></li></ul></body></html>)";

// Three shapes have to be read: dt/dd pairs, "label: value" list items, and headings with nested
// content. In the negative list only the closed item says "van", so mixing it up with a neighbour
// shows in the test.
const QByteArray kDataPage = R"(<html><body>
<dl class="vcard">
 <dt class="adatnev">Rövidített név</dt><dd>Minta Kft.</dd>
 <dt class="adatnev">Teljes név</dt><dd>Minta Kereskedelmi Korlátolt Felelősségű Társaság</dd>
 <dt class="adatnev">Székhely</dt><dd>1055 Budapest, Kossuth tér 1.</dd>
 <dt class="adatnev">Alapítás éve</dt><dd>1999</dd>
 <dt class="adatnev">Adószám</dt><dd>12345678-2-41</dd>
 <dt class="adatnev">Főtevékenység</dt><dd>4690 Vegyestermékkör nagykereskedelme</dd>
</dl>
<ul class="poz"><li>Közbeszerzést nyert: igen</li><li>EU pályázatot nyert: nem</li>
<li>Egyéb pozitív információ: nincs</li></ul>
<ul class="neg"><li>Hatályos negatív információ: nincs</li><li>Lezárt negatív információ: van</li>
<li>Egyszeri negatív információ: nincs</li></ul>
<div id="pluscont"><h3>Cégjegyzésre jogosultak<ul><li>Kovács Anna: ügyvezető</li></ul></h3>
<h3>Javaslat<div>Üzletkötés javasolt</div></h3></div>
</body></html>)";

// Sets the body alone; the other response fields keep their defaults.
orvena::test::LocalHttpServer::Response page(const QByteArray &ABody)
{
  orvena::test::LocalHttpServer::Response r;
  r.body = ABody;
  return r;
}

class CegtarTest : public ::testing::Test
{
protected:
  orvena::test::LocalHttpServer Server;
  // Copied while the fixture is constructed, thus before SetUp replaces the shared instance.
  TRegisterServiceSettings Saved = TRegisterServiceSettings::Instance();
  void SetUp() override
  {
    // Starting from the saved copy leaves the settings that are not overridden here as they were.
    TRegisterServiceSettings s = Saved;
    s.CegtarUrl = Server.Url("");
    s.TimeoutSeconds = 5;
    TRegisterServiceSettings::SetInstance(s);
    Server.Serve("/nemzeticegtar/cegadat/0109123456/", page(kDataPage));
  }
  void TearDown() override { TRegisterServiceSettings::SetInstance(Saved); }
};

} // namespace

TEST_F(CegtarTest, TheDataPageFillsEveryProperty)
{
  auto c = TNemzetiCegtar::CreateFromCjsz(QStringLiteral("0109123456"));
  EXPECT_EQ(c->ShortName, QStringLiteral("Minta Kft."));
  EXPECT_EQ(c->FullName, QStringLiteral("Minta Kereskedelmi Korlátolt Felelősségű Társaság"));
  EXPECT_EQ(c->Address, QStringLiteral("1055 Budapest, Kossuth tér 1."));
  EXPECT_EQ(c->Founded, QStringLiteral("1999"));
  EXPECT_EQ(c->TaxNo, QStringLiteral("12345678-2-41"));
  EXPECT_EQ(c->MainActivity, QStringLiteral("4690 Vegyestermékkör nagykereskedelme"));
  EXPECT_EQ(c->Procurement, QStringLiteral("igen"));
  EXPECT_EQ(c->EUTender, QStringLiteral("nem"));
  EXPECT_EQ(c->OtherPositive, QStringLiteral("nincs"));
  EXPECT_EQ(c->OperativeNegInformation, QStringLiteral("nincs"));
  EXPECT_EQ(c->ClosedNegInformation, QStringLiteral("van"));
  EXPECT_EQ(c->SingleNegInformation, QStringLiteral("nincs"));
  // The colon of the list item comes back as an equals sign with the space after it kept: "Kovács
  // Anna: ügyvezető" gives "Kovács Anna= ügyvezető".
  EXPECT_EQ(c->InCorporation, QStringLiteral("Kovács Anna= ügyvezető"));
  EXPECT_EQ(c->Proposal, QStringLiteral("Üzletkötés javasolt"));
  // Fetched by a POST with an empty form body.
  ASSERT_FALSE(Server.Requests().isEmpty());
  // The blank after the final slash marks the end of the request target, so a query string there
  // would fail the check too.
  EXPECT_TRUE(Server.Requests().back().startsWith("POST /nemzeticegtar/cegadat/0109123456/ "));
}

TEST_F(CegtarTest, NameAndTaxNumberFindTheRegistryNumberFirst)
{
  // The addresses are registered with their query, so the space in the name has to arrive encoded
  // as %20.
  Server.Serve("/nemzeticegtar/lista?cname=Minta%20Kft.", page(kListPage));
  Server.Serve("/nemzeticegtar/lista?taxno=12345678-2-41", page(kListPage));
  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and the braced list could not be deduced.
  for (auto make : {+[] { return TNemzetiCegtar::CreateFromName(QStringLiteral("Minta Kft.")); },
                    +[] { return TNemzetiCegtar::CreateFromTaxNo(QStringLiteral("12345678-2-41")); }}) {
    std::unique_ptr<TNemzetiCegtar> c;
    try {
      c = make();
    } catch (const zef::Exception &e) {
      // Adds the requests that reached the server, which shows whether the list or the data page
      // was asked for wrongly.
      FAIL() << e.Message().toStdString() << " " << Server.Requests().join('|').toStdString();
    }
    // The list page prints "01 09 123456"; the lookup must drop the blanks to get 0109123456, the
    // number under which SetUp serves the data page.
    EXPECT_EQ(c->SearchRegNo(), QStringLiteral("0109123456"));
    EXPECT_EQ(c->ShortName, QStringLiteral("Minta Kft."));
  }
}

TEST_F(CegtarTest, APageWithoutTheCardAndAFailedFetchAreReported)
{
  // A page of another layout leaves the fields empty: the window says nothing was found.
  Server.Serve("/nemzeticegtar/cegadat/0109999999/", page("<html><body><p>Karbantartás</p></body></html>"));
  QStringList shown;
  QTimer t;
  // Lookup blocks in the modal window's event loop, so the window has to be read and closed from a
  // timer started beforehand. The timer repeats because no modal window exists until the page has
  // been fetched. Without accept() the call would not return.
  QObject::connect(&t, &QTimer::timeout, [&shown] {
    if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      QStringList texts;
      for (QLabel *l : d->findChildren<QLabel *>())
        texts << l->text();
      shown << texts.join(u'\n');
      d->accept();
    }
  });
  t.start(5);
  EXPECT_EQ(Tfrm_CEGTARINFO::Lookup(QStringLiteral("0109999999"), &TNemzetiCegtar::SetSearchRegNo), nullptr);
  // Exactly one window may have been seen; this must be an ASSERT because front() on an empty list
  // is invalid.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.front().contains(QStringLiteral("Információ nem található")));
  // An HTTP error comes back with the lookup's own heading.
  try {
    // This number is not registered with the server, which is where the expected 404 comes from.
    // The error has to reach the caller as an exception.
    Tfrm_CEGTARINFO::Lookup(QStringLiteral("0100000000"), &TNemzetiCegtar::SetSearchRegNo);
    FAIL() << "no error";
  } catch (const EORVENAException &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Hiba a lekérdezés során!\r\n\n"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("404")));
  }
  // Placed after the throwing lookup, so it covers the error path as well as the window path.
  EXPECT_FALSE(QApplication::overrideCursor()); // the wait cursor is restored
}
