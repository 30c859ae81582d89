// The conversion wizard: the moves between the two item tables, and a run by its buttons
// that moves part of a delivery note into a transfer.
#include "stocktestdb.h"

#include "stock/dm_keszlet.h"
#include "stock/frm_keszletwizard.h"
#include "stock/keszletwizardtetelek.h"

#include "common/commonwindowtest.h"
#include "zef/database/zeffiredacquery.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using stocktest::StockDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Keeps a picture of the window when the run asks for them (ORVENA_SCREENS).
void Kep(QWidget *AWindow, const char *AName)
{
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    AWindow->show();
    AWindow->grab().save(keep + u'/' + QString::fromLatin1(AName) + QStringLiteral(".png"));
  }
}

TEST(KeszletWizardTetelek, MovesKeepTheQuantitiesTogether)
{
  TKeszletWizardTetelek t;
  t.Bal = {{QStringLiteral("A"), Currency(5), QStringLiteral("Alma"), 11},
           {QStringLiteral("B"), Currency(2), QStringLiteral("Barack"), 12}};
  EXPECT_TRUE(t.Mozgat(0, Currency(3)));
  EXPECT_TRUE(t.Mozgat(0, Currency(2)));
  ASSERT_EQ(t.Jobb.size(), 1); // one right row of 5
  EXPECT_EQ(t.Jobb[0].MENNYISEG, Currency(5));
  EXPECT_EQ(t.Bal[0].MENNYISEG, Currency()); // the left row stays at 0
  EXPECT_FALSE(t.Mozgat(1, Currency(3)));    // more than the row has is never moved
  EXPECT_EQ(t.Bal[1].MENNYISEG, Currency(2));
  EXPECT_TRUE(t.Vissza(0));
  EXPECT_EQ(t.Bal[0].MENNYISEG, Currency(5));
  EXPECT_FALSE(t.BalraEngedve());
  t.MozgatMind();
  EXPECT_EQ(t.Jobb.size(), 2);
  EXPECT_EQ(t.Bal[1].MENNYISEG, Currency());
  t.VisszaMind();
  EXPECT_TRUE(t.Jobb.isEmpty());
  EXPECT_EQ(t.Bal[0].MENNYISEG + t.Bal[1].MENNYISEG, Currency(7));
}

class KeszletWizardTest : public StockDbTest
{
protected:
  orvena::test::TestWindowConfig WindowConfig;
};

TEST_F(KeszletWizardTest, PartOfADeliveryNoteGoesIntoOneTransfer)
{
  const int sz = NewDoc(4);
  const int t1 = AddLine(sz, Raktar1, Termek, "5");
  AddLine(sz, Raktar1, Termek2, "2");
  Controller->ExecProc(QStringLiteral("SP_SZALLITOLEZAR"), {QStringLiteral("OUT_BIZONYLATSZAM")},
                       {QStringLiteral("IN_SZALLITOLEVEL_ID")}, {Variant(sz)}, nullptr, zef::TzefTransactionEnd::deCommit);
  NextFilter_SzallevClass = TSzallevClass::scSzallitolevel;
  Tdm_KESZLET dm(Controller.get());
  dm.Open();
  QStringList events, messages;
  dm.SendEvent = [&](const QString &AEvent) { events << AEvent; };
  const auto oldMessage = Tfrm_KESZLETWIZARD::Message();
  Tfrm_KESZLETWIZARD::Message() = [&](const QString &AText) { messages << AText; };
  QStringList captions;
  orvena::test::onModal([&](QDialog *ADialog) {
    auto *w = qobject_cast<Tfrm_KESZLETWIZARD *>(ADialog);
    ASSERT_TRUE(w);
    captions << w->windowTitle() << w->pnl_CAPTION->text();
    // From the list the wizard starts on the type page, without the source looked up.
    auto *tipus = w->findChild<QRadioButton *>(QStringLiteral("rb_TIPUS3"));
    ASSERT_TRUE(tipus);
    EXPECT_EQ(tipus->text(), QStringLiteral("Raktári átadás"));
    tipus->click();
    w->btn_NEXT->click();
    captions << w->pnl_CAPTION->text();
    auto *p = qobject_cast<Tframe_WPGETTETELEK *>(w->ActivePage());
    ASSERT_TRUE(p);
    ASSERT_EQ(p->gr_BAL->rowCount(), 2);
    // Next with nothing on the right is refused.
    w->btn_NEXT->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Nincs az új bizonylatnak tétele!")});
    EXPECT_EQ(w->ActivePage(), p);
    EXPECT_EQ(p->se_MENNYISEG->value(), 5.0); // the editor follows the left row
    p->se_MENNYISEG->setValue(3);
    p->btn_JOBBRA->click();
    Kep(w, "keszlet-varazslo-tetelek");
    ASSERT_EQ(p->gr_JOBB->rowCount(), 1);
    EXPECT_EQ(p->gr_BAL->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_TRUE(p->btn_BALRA->isEnabled());
    w->btn_NEXT->click();
    captions << w->pnl_CAPTION->text() << w->btn_CANCEL->text();
    w->btn_CANCEL->click();
  });
  ExecuteKeszletWizard(sz, &dm);
  Tfrm_KESZLETWIZARD::Message() = oldMessage;
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Készlet varázsló"), QStringLiteral("Típusbeállítás"),
                                   QStringLiteral("Tételek választása"), QStringLiteral("Művelet kész"),
                                   QStringLiteral("Befejez")}));
  EXPECT_EQ(events, (QStringList{QStringLiteral("RAKTARIATADAS"), QStringLiteral("SZALLITOLEVELEK")}));
  // One transfer with 3 of the first line; the note has 2 of it still open.
  EXPECT_EQ(Value("select count(*) from SZALLITOLEVELEK where BIZONYLATTIPUS_ID = 11").AsInteger(), 1);
  EXPECT_EQ(Num(QStringLiteral("select sum(T.MENNYISEG) from SZALLITOTETELEK T join SZALLITOLEVELEK S on "
                               "S.SZALLITOLEVEL_ID = T.SZALLITOLEVEL_ID where S.BIZONYLATTIPUS_ID = 11")),
            3.0);
  EXPECT_EQ(Num(QStringLiteral("select OUT_NYITOTT from SP_SZALLITOTETEL_NYITOTT(%1)").arg(t1)), 2.0);
}

} // namespace
