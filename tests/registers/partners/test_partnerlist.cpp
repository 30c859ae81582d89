// The partner list's detail segments, contact cards, web commands and document search,
// on the embedded engine and offscreen.
#include "registers/partnermodaldriver.h"
#include "registers/registerstestdb.h"

#include "registers/partners/contactcardview.h"
#include "registers/partners/contactphotoedit.h"
#include "registers/partners/dm_partner.h"
#include "zef/ui/zefui_frm_basemultihost.h"
#include "registers/products/frm_egyediarpartner.h"
#include "registers/products/frm_egyediar.h"
#include "registers/products/dm_egyediar.h"
#include "registers/partners/frm_kapcsolattartomod.h"
#include "registers/partners/frm_partnerek.h"
#include "registers/partners/partnerjelleg.h"
#include "registers/registersmodules.h"

#include "shell/webtools.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

using zef::Variant;

namespace {

// Encodes a plain one-colour image as PNG bytes in memory, so the tests need no picture file. The
// size sets the proportions that the photo tests work out, and since PNG is lossless the colour
// can be compared exactly after decoding.
QByteArray pngOf(QColor AColor, QSize ASize)
{
  QImage image(ASize, QImage::Format_RGB32);
  image.fill(AColor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Each test starts with two partners that differ in their details. Alfa has a tax number, two
// addresses, two contacts and a bank account, while Beta has just the address that AddPartner
// gives. Moving from Alfa to Beta must therefore empty the detail lists.
class PartnerListTest : public registerstest::RegistersDbTest
{
protected:
  // These IDs are also written out as literals in SQL texts below, such as 900101 in the inserts
  // and counts. Changing a constant means changing those texts too.
  static constexpr int Alfa = 900101, Beta = 900102;
  void SetUp() override
  {
    // Qt's test mode moves the standard writable locations to test folders, so windows opened here
    // do not touch the user's own files. It is switched on before the base set-up runs.
    QStandardPaths::setTestModeEnabled(true);
    RegistersDbTest::SetUp();
    TRegistersModules::RegisterModules();
    // The hook is static and outlives a test. It is emptied here and again in TearDown, because a
    // test may set a lambda that refers to its own local variables.
    Tfrm_PARTNEREK::DocumentSearch = {};
    AddPartner(Alfa, "Alfa Kft.", "12345678-2-23", 3);
    AddPartner(Beta, "Béta Bt.", nullptr, 0);
    // This is Alfa's second address, of type 5; AddPartner has already stored one of type 4. The
    // address segment is expected to show this one and not the other.
    Exec("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA) "
         "values (gen_id(GEN_PCIM_ID, 1), 5, 900101, 14, '1055', 'Budapest', 'Kossuth tér')");
    // One contact has a photo and the other has none, so both kinds of card are on view at the
    // same time.
    AddContact(Alfa, "Kiss Anna", "Szeged", pngOf(Qt::red, QSize(10, 20)));
    AddContact(Alfa, "Nagy Béla", "Győr", {});
    Exec("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, BANK, D_EFAULT) "
         "values (gen_id(GEN_PBANKSZAMLA_ID, 1), 900101, '11773016-11111111-00000000', 'OTP', 1)");
  }
  void TearDown() override
  {
    Tfrm_PARTNEREK::DocumentSearch = {};
    RegistersDbTest::TearDown();
  }
  // A null ATaxNumber is stored as SQL NULL, not as an empty text. Every partner also gets the
  // same type 4 address in Szeged, whose parts turn up in the texts expected by the web search
  // test.
  void AddPartner(int AID, const char *AName, const char *ATaxNumber, int AJelleg)
  {
    // Parameter names and values are two separate lists paired by position, so a new column needs
    // its entry at the same place in both.
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PTYPE, JELLEG, TOROLT, ADOSZAM) "
                                       "values (:ID, :CEG, :NEV, 1, :JELLEG, 0, :ADOSZAM)"),
                        {QStringLiteral("ID"), QStringLiteral("CEG"), QStringLiteral("NEV"), QStringLiteral("JELLEG"),
                         QStringLiteral("ADOSZAM")},
                        {Variant(AID), Variant(FirmID), Variant(QString::fromUtf8(AName)),
                         Variant(int16_t(AJelleg)),
                         ATaxNumber ? Variant(QString::fromUtf8(ATaxNumber)) : Variant::Null()});
    Controller->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM) "
                                       "values (gen_id(GEN_PCIM_ID, 1), 4, :ID, 14, '6720', 'Szeged', 'Kárász', '5')"),
                        {QStringLiteral("ID")}, {Variant(AID)});
  }
  // An empty APhoto becomes NULL instead of an empty blob. Phone and e-mail are the same for each
  // contact, so tests must tell contacts apart by name or place.
  void AddContact(int APartner, const char *AName, const char *APlace, const QByteArray &APhoto)
  {
    Controller->ExecSQL(QStringLiteral("insert into PKAPCSOLATTARTOK (PKAPCSOLATTARTO_ID, PARTNER_ID, NEV, HELYSEG, "
                                       "TELEFON1, EMAIL, FENYKEP) values (gen_id(GEN_PKAPCSOLATTARTO_ID, 1), :P, :NEV, "
                                       ":HELYSEG, '+36 1 234 5678', 'anna@pelda.hu', :FENYKEP)"),
                        {QStringLiteral("P"), QStringLiteral("NEV"), QStringLiteral("HELYSEG"), QStringLiteral("FENYKEP")},
                        {Variant(APartner), Variant(QString::fromUtf8(AName)), Variant(QString::fromUtf8(APlace)),
                         APhoto.isEmpty() ? Variant::Null() : Variant(APhoto)});
  }
  // The list on its first partner, Alfa.
  std::unique_ptr<Tfrm_PARTNEREK> OpenList()
  {
    // Events are processed after showing the window and again after moving to Alfa, so that work
    // queued by either step is done before a test reads the window.
    std::unique_ptr<Tfrm_PARTNEREK> w = zef::ZefuiCreateForm<Tfrm_PARTNEREK>();
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    // A window without a data module is still returned; the tests that use the module assert on it
    // themselves.
    if (Tdm_PARTNER *dm = w->DataModule())
      dm->uds_Partner()->Locate(QStringLiteral("PARTNER_ID"), Variant(Alfa));
    QApplication::processEvents();
    return w;
  }
  // Windows made by ZefuiCreateForm are not handed a connection here, so the tests that open them
  // skip unless this fixture's controller is the main one. A test that builds its data module on
  // Controller does not need this check.
  bool MainConnection() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
  // Collects one field of all rows by row number, without stepping the data set through First and
  // Next. Values are trimmed, so padding blanks do not affect a comparison.
  static QStringList Column(zef::TzefDataSet *ADS, const char *AField)
  {
    QStringList values;
    const int f = ADS->FieldByName(QString::fromLatin1(AField)).Index();
    for (int i = 0; i < ADS->RecordCount(); ++i)
      values << ADS->ViewValue(i, f).AsString().trimmed();
    return values;
  }
  // Saves a picture for a person to look at and checks nothing. It does nothing unless
  // ORVENA_SCREENS names a folder, which is created if needed.
  void Grab(QWidget *AWidget, const QString &AName)
  {
    const QString screens = qEnvironmentVariable("ORVENA_SCREENS");
    if (screens.isEmpty())
      return;
    QDir().mkpath(screens);
    QApplication::processEvents();
    AWidget->grab().save(screens + u'/' + AName + QStringLiteral(".png"));
  }
};

// The three detail segments follow the current partner, the cards show its contacts.
TEST_F(PartnerListTest, TheDetailSegmentsAndCardsFollowThePartner)
{
  if (!MainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_PARTNEREK> w = OpenList();
  Tdm_PARTNER *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  zef::TzefuiDataSegments &segments = w->DBProperties()->DataSegments();
  // Segment 0 is the partner itself and 1 to 3 are its details. The count is asserted because the
  // loop below indexes the segments.
  ASSERT_EQ(segments.Count(), 4);
  const char *names[] = {"PARTNER", "CIMEK", "KAPCSOLATTARTOK", "BANKSZAMLAK"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(segments[i]->Name, QString::fromLatin1(names[i]));
  EXPECT_EQ(dm->DataSeg.size(), 4u);
  EXPECT_EQ(w->gr_PCIM->DataSet(), dm->uds_PCIM());
  // Alfa has two addresses, but the type 4 one in Szeged must not appear in this segment.
  EXPECT_EQ(Column(dm->uds_PCIM(), "HELYSEG"), QStringList{QStringLiteral("Budapest")});
  EXPECT_EQ(Column(dm->uds_KAPCSOLATTARTO(), "NEV"), (QStringList{QStringLiteral("Kiss Anna"), QStringLiteral("Nagy Béla")}));
  EXPECT_EQ(Column(dm->uds_BANKSZAMLA(), "BANK"), QStringList{QStringLiteral("OTP")});
  // The kind column shows the kind's text.
  EXPECT_TRUE(w->gr_DBCLIENT->Column(w->gr_DBCLIENT->ColumnByName(QStringLiteral("JELLEG_NEV"))).Visible);
  // Alfa was stored with JELLEG 3. The expected text comes from the same lookup by kind, so
  // rewording a kind does not break the test.
  EXPECT_EQ(dm->uds_Partner()->FieldByName(QStringLiteral("JELLEG_NEV")).AsString(), PartnerJelleg::Nev(3));

  // Asserted, not just expected, because the checks below address cards 0 and 1.
  ASSERT_EQ(w->cv_KAPCSOLATTARTOK->CardCount(), 2);
  EXPECT_EQ(w->cv_KAPCSOLATTARTOK->CardText(0, "NEV"), QStringLiteral("Kiss Anna"));
  EXPECT_EQ(w->cv_KAPCSOLATTARTOK->CardText(1, "HELYSEG"), QStringLiteral("Győr"));
  EXPECT_EQ(w->cv_KAPCSOLATTARTOK->CardText(0, "EMAIL"), QStringLiteral("anna@pelda.hu"));
  EXPECT_FALSE(w->cv_KAPCSOLATTARTOK->CardPhoto(0).isEmpty());
  EXPECT_TRUE(w->cv_KAPCSOLATTARTOK->CardPhoto(1).isEmpty());
  // Tabs count from 0 but segments count the partner as 0, so tab 0 is segment 1 and its picture
  // is named partnerek_1.
  for (int tab = 0; tab < 3; ++tab) {
    w->ActivateSegment(tab + 1);
    Grab(w.get(), QStringLiteral("partnerek_%1").arg(tab + 1));
  }

  // Beta has no type 5 address, no contact and no account, so all three details and the cards must
  // become empty. Rows left over from Alfa would show here.
  ASSERT_TRUE(dm->uds_Partner()->Locate(QStringLiteral("PARTNER_ID"), Variant(Beta)));
  QApplication::processEvents();
  EXPECT_TRUE(dm->uds_PCIM()->IsEmpty());
  EXPECT_TRUE(dm->uds_KAPCSOLATTARTO()->IsEmpty());
  EXPECT_TRUE(dm->uds_BANKSZAMLA()->IsEmpty());
  EXPECT_EQ(w->cv_KAPCSOLATTARTOK->CardCount(), 0);
  EXPECT_EQ(dm->uds_Partner()->FieldByName(QStringLiteral("JELLEG_NEV")).AsString(), PartnerJelleg::Nev(0));
}

// The standard actions work on the active segment: a contact is added through its dialog,
// a bank account deleted by the accounts' own button, and the partner stays.
TEST_F(PartnerListTest, TheActiveSegmentTakesTheStandardActions)
{
  if (!MainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_PARTNEREK> w = OpenList();
  Tdm_PARTNER *dm = w->DataModule();
  ASSERT_NE(dm, nullptr);
  // Segment 2 is the contacts, which sit on the detail tab with index 1.
  w->ActivateSegment(2);
  EXPECT_EQ(w->DBProperties()->ActiveDataSegment(), w->seg_KAPCSOLATTARTO);
  EXPECT_EQ(w->pc_DETAIL->currentIndex(), 1);
  EXPECT_EQ(w->a_DB_DELETE->text(), QStringLiteral("Töröl"));
  ASSERT_TRUE(w->a_DB_INSERT->isEnabled());
  // Set on the handler's first meeting with the contact dialog. It keeps later calls from filling
  // it again, and afterwards proves that the dialog really opened.
  bool dialogSeen = false;
  {
    // The dialog is filled in once; its OK is pressed after the handler, so that any
    // question it asks is answered too.
    partnertest::ModalDriver driver(w.get(), [this, &dialogSeen](QDialog *ADialog) {
      // Dialogs of another type are not handled here: returning false leaves them to the driver
      // itself.
      auto *d = qobject_cast<Tfrm_KAPCSOLATTARTOMOD *>(ADialog);
      if (!d)
        return false;
      // The same dialog can be offered to the handler again while it is open. Typing once more
      // would spoil the name, so a repeat call just reports it as handled.
      if (dialogSeen)
        return true;
      dialogSeen = true;
      for (zef::TzefDBEdit *e : d->findChildren<zef::TzefDBEdit *>())
        if (e->DataBinding() && e->DataBinding()->DataField() == QLatin1String("NEV")) {
          // The edit is found by its bound field, not by a widget name. Typing neither presses
          // Return nor moves the focus, so the end of editing is signalled by hand to get the text
          // into the field.
          e->setFocus();
          QTest::keyClicks(e, QStringLiteral("Új Kapcsolat"));
          emit e->editingFinished();
        }
      Grab(d, QStringLiteral("kapcsolattartomod"));
      // A zero timer runs the click from the event loop, after this handler has returned. The
      // button is the timer's receiver, so nothing is clicked if it is gone by then.
      QTimer::singleShot(0, d->btn_OK, &QPushButton::click);
      return true;
    });
    // The driver must already exist at this point, because the dialog is dealt with while the
    // action is still running.
    w->a_DB_INSERT->trigger();
  }
  EXPECT_TRUE(dialogSeen);
  // Reading the table shows that the contact was saved, and under Alfa's key, which the test never
  // entered in the dialog.
  EXPECT_EQ(Value("select count(*) from PKAPCSOLATTARTOK where PARTNER_ID = 900101 and NEV = 'Új Kapcsolat'").AsInteger(), 1);

  // Deleting the account asks the usual question; the partner is left alone.
  w->ActivateSegment(0);
  // The partner segment is active here, yet the accounts' own delete must act on the account. If
  // it followed the active segment, the partner would be hit instead.
  ASSERT_TRUE(w->a_PB_DELETE->isEnabled());
  {
    // Without a handler the driver answers the question by itself and keeps its text in Texts.
    partnertest::ModalDriver yes(w.get());
    w->a_PB_DELETE->trigger();
    EXPECT_EQ(yes.Texts, QStringList{QStringLiteral("Valóban törölni akarja?")});
  }
  EXPECT_EQ(Value("select count(*) from PBANKSZAMLAK where PARTNER_ID = 900101").AsInteger(), 0);
  // TOROLT is the mark that takes a partner off the list, as the update further down shows; it
  // must still be 0 after the account is gone.
  EXPECT_EQ(Value("select TOROLT from PARTNEREK where PARTNER_ID = 900101").AsInteger(), 0);

  // Without partners no contact can be added.
  Exec("update PARTNEREK set TOROLT = 1");
  // The update went straight to the table, so the query has to run again before the list becomes
  // empty.
  dm->uds_Partner()->ReOpen();
  QApplication::processEvents();
  w->ActivateSegment(2);
  EXPECT_FALSE(w->a_DB_INSERT->isEnabled());
}

// The context menu's web search and map open the current partner's texts.
TEST_F(PartnerListTest, WebSearchAndMapUseThePartnersData)
{
  if (!MainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_PARTNEREK> w = OpenList();
  QList<QUrl> opened;
  // The opener is shared by the whole process. It is put back before the first assertion, because
  // a failed ASSERT leaves the test at once and would leave behind a lambda that refers to the
  // dead local list.
  auto previous = TWebTools::Opener();
  TWebTools::Opener() = [&opened](const QUrl &AUrl) { opened << AUrl; };
  w->a_GOOGLE_ID->trigger();
  w->a_GOOGLE_ADDRESS->trigger();
  w->a_GOOGLE_MAP->trigger();
  TWebTools::Opener() = previous;
  ASSERT_EQ(opened.size(), 3);
  // Full decoding turns percent codes back into plain text, so accents and spaces can be compared
  // as they are read.
  auto q = [](const QUrl &AUrl) { return QUrlQuery(AUrl).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded); };
  EXPECT_EQ(q(opened[0]), QStringLiteral("Alfa Kft. 12345678-2-23"));
  // The address search puts the name first and the postcode after the town. The map query leaves
  // out the name and sets a comma after the town.
  EXPECT_EQ(q(opened[1]), QStringLiteral("Alfa Kft. Kárász 5 Szeged 6720 Magyarország"));
  EXPECT_EQ(q(opened[2]), QStringLiteral("Kárász 5 Szeged, 6720 Magyarország"));
  EXPECT_EQ(opened[2].path(), QStringLiteral("/maps"));
}

// "Bizonylatok" hands the partner to the invoicing layer's search, or says it is missing.
TEST_F(PartnerListTest, DocumentSearchGoesThroughItsHook)
{
  if (!MainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_PARTNEREK> w = OpenList();
  ASSERT_TRUE(w->a_BIZONYLATOK->isEnabled());
  {
    // SetUp has emptied the hook, so the command can only report that the search is missing, and
    // the driver closes that message.
    partnertest::ModalDriver driver(w.get());
    w->a_BIZONYLATOK->trigger();
    EXPECT_EQ(driver.Texts, QStringList{QString::fromUtf8(Tfrm_PARTNEREK::SDocumentSearchNotAvailable)});
  }

  QStringList calls;
  // Joins the arguments into one text, so a single comparison covers their values and order as
  // well as the number of calls.
  Tfrm_PARTNEREK::DocumentSearch = [&calls](const QString &ACaption, const QString &AKind, int AID, const QString &AName,
                                            bool ASelection) {
    calls << QStringLiteral("%1|%2|%3|%4|%5").arg(ACaption, AKind).arg(AID).arg(AName).arg(ASelection);
    return false;
  };
  w->a_BIZONYLATOK->trigger();
  // The last 0 is ASelection being false. The list holding one entry also shows that the hook ran
  // once.
  EXPECT_EQ(calls, QStringList{QStringLiteral("Partner|BIZ_PARTNER|900101|Alfa Kft.|0")});
}

// "Termék akciók" and "Egyedi árak" open the partner's own promotions and special prices
// once the command is over.
TEST_F(PartnerListTest, PromotionsAndSpecialPricesOpenForThePartner)
{
  if (!MainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  TRegistersModules::Install();
  // The host is declared before the list window and is therefore destroyed after it. Its tab
  // widget is the dock where the opened modules are counted.
  auto host = zef::ZefuiCreateForm<zef::Tzefui_frm_BASEMULTIHOST>();
  auto *tabs = new QTabWidget(host.get());
  host->HostProperties()->SetDockControl(tabs);
  std::unique_ptr<Tfrm_PARTNEREK> w = OpenList();
  const struct
  {
    QAction *action;
    const char *window;
  } cases[] = {{w->a_TERMEKAKCIOK, "Tfrm_PARTNERAKCIO"}, {w->a_EGYEDIARAK, "Tfrm_EGYEDIARPARTNER"}};
  for (const auto &c : cases) {
    const int before = host->HostProperties()->OpenedModuleCount();
    // Starting from an empty host makes the new window's index equal to the count before the
    // command, which is how it is fetched below.
    ASSERT_EQ(before, 0);
    ASSERT_TRUE(c.action->isEnabled()) << c.window;
    partnertest::ModalDriver driver(w.get());
    c.action->trigger();
    EXPECT_EQ(host->HostProperties()->OpenedModuleCount(), before) << "opens only after the command";
    // Waiting runs the event loop, where the postponed opening takes place, for at most five
    // seconds. On a timeout the message lists the texts of any dialogs the driver met, as a hint
    // at what got in the way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->HostProperties()->OpenedModuleCount() == before + 1; }, 5000))
        << c.window << " " << driver.Texts.join(u'|').toStdString();
    QWidget *opened = host->HostProperties()->GetOpenedModule(before)->Module;
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(opened->metaObject()->className(), c.window);
    // The window may be of either class, and each has its own DataModule call. If neither cast
    // fits, dm stays null and the assertion stops the test.
    auto *list = qobject_cast<Tfrm_EGYEDIAR *>(opened);
    auto *partnerList = qobject_cast<Tfrm_EGYEDIARPARTNER *>(opened);
    Tdm_EGYEDIAR *dm = list ? list->DataModule() : partnerList ? partnerList->DataModule() : nullptr;
    ASSERT_NE(dm, nullptr) << c.window;
    EXPECT_EQ(dm->PID(), Alfa) << c.window;
    // The filter is static, and -1 means no partner is preset. If the ID stayed in it, the next
    // such window would also open for this partner.
    EXPECT_EQ(Tdm_EGYEDIAR::Filter_PARTNER_ID, -1) << "the preset is used once";
    // The next case asserts an empty host, so the window is closed and pending events are run
    // before going on.
    host->HostProperties()->CloseAllModule();
    QApplication::processEvents();
  }
}

// The contact panel folds away on its own and the window keeps that with its parameters.
TEST_F(PartnerListTest, TheContactPanelsAutoHideIsAParameter)
{
  if (!MainConnection())
    GTEST_SKIP() << "another connection is the main one in this process";
  std::unique_ptr<Tfrm_PARTNEREK> w = OpenList();
  EXPECT_TRUE(w->cv_KAPCSOLATTARTOK->isVisible());
  w->btn_CONTACTS_AUTOHIDE->click();
  EXPECT_TRUE(w->AutoHideContacts());
  EXPECT_FALSE(w->cv_KAPCSOLATTARTOK->isVisible());
  // The setting is followed in both directions: DefineParameters copies the window's state into
  // the parameters, and OnSetParameters below applies a changed value to the window.
  w->ZEFProperties()->DefineParameters();
  auto *p = dynamic_cast<TPartnerekModuleParameters *>(w->ZEFProperties()->ModuleParameters());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->AutoHideContacts());
  p->SetAutoHideContacts(false);
  w->ZEFProperties()->OnSetParameters(w.get(), p);
  EXPECT_FALSE(w->AutoHideContacts());
  EXPECT_TRUE(w->cv_KAPCSOLATTARTOK->isVisible());
  // Maximised, the cards take the window; the grids come back after.
  w->SetContactsMaximized(true);
  EXPECT_FALSE(w->gr_DBCLIENT->isVisible());
  w->SetContactsMaximized(false);
  EXPECT_TRUE(w->gr_DBCLIENT->isVisible());
}

// The contact dialog's photo: no TAB stop, and Delete empties the stored picture.
TEST_F(PartnerListTest, DeleteClearsTheContactsPhoto)
{
  Tdm_PARTNER dm(Controller.get(), nullptr);
  dm.uds_Partner()->Open();
  ASSERT_TRUE(dm.uds_Partner()->Locate(QStringLiteral("PARTNER_ID"), Variant(Alfa)));
  // There is no list window in this test, so the details are matched to the located partner by
  // hand before the contacts are read.
  dm.SyncDetails();
  zef::TzefFiredacQuery *k = dm.uds_KAPCSOLATTARTO();
  if (!k->Active())
    k->Open();
  ASSERT_TRUE(k->Locate(QStringLiteral("NEV"), Variant(QStringLiteral("Kiss Anna"))));
  ASSERT_FALSE(k->FieldByName(QStringLiteral("FENYKEP")).IsNull());
  // The row is put into edit state before the dialog opens, since the dialog works on this same
  // data module and the Delete key must change its field.
  k->Edit();
  // Hands this module to the next form created. It is cleared straight afterwards, or a later form
  // could take a pointer to a local object that no longer exists.
  zef::ZefuiNextDataModule = &dm;
  auto d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_KAPCSOLATTARTOMOD>(nullptr, zef::TzefuiDialogMode::dmEdit);
  zef::ZefuiNextDataModule = nullptr;
  d->show();
  QApplication::processEvents();
  ASSERT_NE(d->im_FENYKEP, nullptr);
  EXPECT_EQ(d->im_FENYKEP->focusPolicy(), Qt::ClickFocus);
  EXPECT_FALSE(d->im_FENYKEP->Picture().isNull());
  d->im_FENYKEP->setFocus();
  QTest::keyClick(d->im_FENYKEP, Qt::Key_Delete);
  // The field and the picture on screen are checked separately, as clearing one does not prove the
  // other. The edit is then cancelled, so the stored photo is not changed.
  EXPECT_TRUE(k->FieldByName(QStringLiteral("FENYKEP")).IsNull());
  EXPECT_TRUE(d->im_FENYKEP->Picture().isNull());
  k->Cancel();
}

} // namespace

// A missing photo shows the placeholder person 60 pixels wide; a stored one keeps its
// proportions inside the cell.
TEST(PartnerContactPhoto, PlaceholderAndStoredPhotoFitTheirCells)
{
  const QRect cell(70, 10, 200, 100);
  QRect target;
  const QPixmap none = TContactCardView::PhotoFor({}, cell, target);
  // The placeholder starts at the cell's top left corner and fills its height. Bytes that cannot
  // be decoded, tried below, must give the same result as no photo.
  EXPECT_EQ(target, QRect(70, 10, 60, 100));
  EXPECT_EQ(none.size(), QSize(60, 100));
  const QPixmap broken = TContactCardView::PhotoFor(QByteArray("not a picture"), cell, target);
  EXPECT_EQ(broken.width(), 60);
  EXPECT_EQ(target, QRect(70, 10, 60, 100));
  const QPixmap photo = TContactCardView::PhotoFor(pngOf(Qt::red, QSize(10, 20)), cell, target);
  // A 10 by 20 picture in a cell 100 high is scaled by 5 to 50 by 100 and stays at the left edge.
  // The pixel at 25, 50 is therefore its middle.
  EXPECT_EQ(target, QRect(70, 10, 50, 100));
  EXPECT_EQ(photo.toImage().pixelColor(25, 50), QColor(Qt::red));
  // FitRect centres the picture in its bounds. For 10 by 20 in 120 by 160 the smaller scale is 8,
  // giving 80 by 160 at x = (120 - 80) / 2 = 20. For 40 by 10 it is 3, giving 120 by 30 at y =
  // (160 - 30) / 2 = 65. An empty picture gives an empty rectangle.
  struct Case
  {
    QSize Picture;
    QRect Bounds, Fit;
  } cases[] = {{{10, 20}, {0, 0, 120, 160}, {20, 0, 80, 160}},
               {{40, 10}, {0, 0, 120, 160}, {0, 65, 120, 30}},
               {{0, 0}, {0, 0, 120, 160}, {}}};
  for (const Case &c : cases)
    EXPECT_EQ(TContactPhotoEdit::FitRect(c.Picture, c.Bounds), c.Fit) << c.Picture.width() << "x" << c.Picture.height();
}
