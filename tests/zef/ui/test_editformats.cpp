// Edit formats and the currency editor: the decimals rules, the fixed formats, formats
// from the currency cache, the data-aware editor and what the editor shows (offscreen).
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefeditformats.h"
#include "zef/ui/zefeditpropertiesregistry.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zef;

namespace {

// Formatted amounts separate thousands with a no-break space; an ordinary space in the expected
// text would not compare equal.
const QString NBSP = QString(QChar(0x00A0));

TEST(EditFormat_Decimals, DerivedFromTheEditFormat)
{
  struct C { const char *Format; int Decimals; };
  // Each 0 or # after the first point counts and other characters are skipped: "0.0#x.##" gives 2
  // + 2 = 4. Without a point there are no decimals, while the empty format falls back to 2.
  const C cases[] = {{"0.00###", 5}, {"#", 0}, {"", 2}, {"#.##", 2}, {"0,.00 HUF", 2}, {"0.0#x.##", 4}, {"0.", 0}};
  for (const C &c : cases) {
    TzefCurrencyEditProperties p;
    // A start value that no case expects proves that setting the edit format replaces the
    // decimals.
    p.SetDecimalPlaces(7);
    p.SetEditFormat(QString::fromLatin1(c.Format));
    EXPECT_EQ(p.DecimalPlaces(), c.Decimals) << c.Format;
    EXPECT_EQ(TzefCurrencyEditProperties::DecimalsOfEditFormat(QString::fromLatin1(c.Format)), c.Decimals);
  }
}

TEST(EditFormat_Decimals, SetFormatsGivenDecimalsWin)
{
  TzefCurrencyEditProperties p;
  int changes = 0;
  QObject::connect(&p, &TzefCustomEditProperties::PropertiesChanged, [&changes] { ++changes; });
  // By the rule for edit formats "0.0000" alone would mean 4 decimals; the 2 passed in must win,
  // and the three settings must come out as one change signal.
  p.SetFormats(2, QStringLiteral("0.0000"), QStringLiteral("0,.00"));
  EXPECT_EQ(p.DecimalPlaces(), 2);
  EXPECT_EQ(p.EditFormat(), QStringLiteral("0.0000"));
  EXPECT_EQ(p.DisplayFormat(), QStringLiteral("0,.00"));
  EXPECT_EQ(changes, 1); // one update, one repaint
}

struct TFixed
{
  const char *Name;
  std::function<void(TzefCurrencyEditProperties &)> Apply;
  const char16_t *Display;
  const char16_t *Edit;
  int Decimals;
};

class EditFormat_Fixed : public ::testing::TestWithParam<TFixed>
{
};

TEST_P(EditFormat_Fixed, SetsTheThree)
{
  TzefCurrencyEditProperties p;
  GetParam().Apply(p);
  EXPECT_EQ(p.DisplayFormat(), QString::fromUtf16(GetParam().Display));
  EXPECT_EQ(p.EditFormat(), QString::fromUtf16(GetParam().Edit));
  EXPECT_EQ(p.DecimalPlaces(), GetParam().Decimals);
}

// Name becomes part of the test name, so it has to be unique and made of letters and digits.
// Compare the last two rows: SetEditFormats is given 1 and keeps it against "0.000", while
// SetEditAndDisplayFormat gets no decimals and takes 3 from the edit format.
INSTANTIATE_TEST_SUITE_P(
  Table, EditFormat_Fixed,
  ::testing::Values(
    TFixed{"Amount", [](auto &p) { SetAmountEditFormat(p); }, u"0,.00### HUF", u"0.00###", 5},
    TFixed{"AmountNoSuffix", [](auto &p) { SetAmountEditFormat(p, true); }, u"0,.00###", u"0.00###", 5},
    TFixed{"Percent", [](auto &p) { SetPercentEditFormat(p); }, u"0,.## %", u"0.##", 2},
    TFixed{"PercentBoth", [](auto &p) { SetPercentEditFormat(p, true, true); }, u"0,.00", u"0.##", 2},
    TFixed{"PercentZeroFill", [](auto &p) { SetPercentEditFormat(p, false, true); }, u"0,.00 %", u"0.##", 2},
    TFixed{"Decimal5", [](auto &p) { SetDecimal5EditFormat(p); }, u"0,.#####", u"0.#####", 5},
    TFixed{"Decimal4", [](auto &p) { SetDecimal4EditFormat(p); }, u"0,.####", u"0.####", 4},
    TFixed{"Weight", [](auto &p) { SetWeightEditFormat(p); }, u"0,.### kg", u"0.###", 3},
    TFixed{"WeightNoSuffix", [](auto &p) { SetWeightEditFormat(p, true); }, u"0,.###", u"0.###", 3},
    TFixed{"Volume", [](auto &p) { SetVolumeEditFormat(p); }, u"0,.## m3", u"0.##", 2},
    TFixed{"EditFormats", [](auto &p) { SetEditFormats(p, 1, QStringLiteral("0.000"), QStringLiteral("0,.0")); },
           u"0,.0", u"0.000", 1},
    TFixed{"EditAndDisplay", [](auto &p) { SetEditAndDisplayFormat(p, QStringLiteral("0.000"), QStringLiteral("0,.0")); },
           u"0,.0", u"0.000", 3}),
  [](const auto &info) { return std::string(info.param.Name); });

// FromRaw counts ten-thousandths, so 12345000 is 1234.5. In the format the comma asks for
// grouping, each 0 after the point is a forced digit and each # an optional one. The result uses
// the Hungarian decimal comma: "0,.00###" gives 1 234,50 and "0.00###" gives 1234,50.
TEST(EditFormat_Text, ForintAmountReadsWithHungarianSeparators)
{
  EXPECT_EQ(FormatCurrencyByFormat(QStringLiteral("0,.00### HUF"), Currency::FromRaw(12345000), 5),
            QStringLiteral("1") + NBSP + QStringLiteral("234,50 HUF"));
  EXPECT_EQ(FormatCurrencyByFormat(QStringLiteral("0,.00### HUF"), Currency::FromRaw(12345678), 5),
            QStringLiteral("1") + NBSP + QStringLiteral("234,5678 HUF"));
  EXPECT_EQ(FormatCurrencyByFormat(QStringLiteral("0.00###"), Currency::FromRaw(12345000), 5), QStringLiteral("1234,50"));
  EXPECT_EQ(FormatCurrencyByFormat(QStringLiteral("0,.00"), Currency(-1234567), 2),
            QStringLiteral("-1") + NBSP + QStringLiteral("234") + NBSP + QStringLiteral("567,00"));
}

TEST(EditFormat_Text, RoundingToTheDecimalPlaces)
{
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(12345), 2), Currency::FromRaw(12300));  // 1.2345 -> 1.23
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(12350), 2), Currency::FromRaw(12400));  // half away from zero
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(-12350), 2), Currency::FromRaw(-12400));
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(15000), 0), Currency(2));
  // A value has four stored decimals, so rounding to five changes nothing.
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(12345), 5), Currency::FromRaw(12345));
}

// A currency cache with HUF (id 1, no decimals in the ledger, 2 elsewhere) and EUR (id 2).
class TFakeCurrencyCache : public IzefCurrencyFormatCache
{
public:
  // The currency of the last selection. GetDecimalPart reads it, so a selection has to come before
  // the decimals are asked for.
  int Current = 1;
  // A preset for one reading: the next GetDecimalPart called with AFsz below 1 uses it and sets it
  // back to 0.
  int PreFsz = 0;
  QStringList Calls;
  // Logs the requested ID before checking it; 0 selects currency 1. An unknown ID raises while
  // Current still holds the earlier currency.
  void SetPenznem_ID(int AValue) override
  {
    Calls << QStringLiteral("select %1").arg(AValue);
    const int id = AValue == 0 ? 1 : AValue;
    if (id != 1 && id != 2)
      ZEF_RAISE(EZEFException, QStringLiteral("Pénznem ID (%1) nem található!").arg(AValue));
    Current = id;
  }
  int GetDecimalPart(TDevDec AKind, int AFsz) override
  {
    if (AFsz < 1) {
      AFsz = PreFsz;
      PreFsz = 0;
    }
    // With the preset resolved, the ledger kind gives currency 1 no decimals, except for AFsz 3,
    // which gives 2.
    if (AKind == TDevDec::ddTetel)
      return Current == 1 ? 2 : 4;
    if (AKind == TDevDec::ddFokonyv)
      return Current == 1 && AFsz != 3 ? 0 : 2;
    return 2;
  }
  QString GetEditMask(int ADecimals, int AID) override
  {
    SetPenznem_ID(AID);
    return BuildEditMask(ADecimals);
  }
  QString GetEditMask(TDevDec AKind, int AID) override
  {
    SetPenznem_ID(AID);
    return BuildEditMask(GetDecimalPart(AKind, 0));
  }
  QString GetDisplayMask(int ADecimals, int AID, TDevType AType, const QString &ASuffix) override
  {
    SetPenznem_ID(AID);
    QString suffix = ASuffix;
    // A suffix passed in wins over AType; an empty one is filled from the currency code, the sign
    // or nothing.
    if (suffix.isEmpty())
      suffix = AType == TDevType::dtDev ? GetDevizanem(AID) : AType == TDevType::dtSign ? (Current == 1 ? QStringLiteral("Ft") : QStringLiteral("€"))
                                                                                        : QString();
    return BuildDisplayMask(ADecimals, suffix);
  }
  QString GetDisplayMask(TDevDec AKind, int AID, TDevType AType, const QString &ASuffix) override
  {
    // The selection is needed here although the other overload selects again: GetDecimalPart is
    // evaluated first and would otherwise count for the previous currency.
    SetPenznem_ID(AID);
    return GetDisplayMask(GetDecimalPart(AKind, 0), AID, AType, ASuffix);
  }
  QString GetDevizanem(int AID) override { return AID == 2 ? QStringLiteral("EUR") : QStringLiteral("HUF"); }
  void SetPreDataFszJelleg(int AFsz) override { PreFsz = AFsz; }
};

class EditFormat_Cache : public ::testing::Test
{
protected:
  void SetUp() override { SetCurrencyFormatCache(&Cache); }
  // The registered pointer refers to a member of this fixture, so it has to be withdrawn before
  // the fixture is destroyed.
  void TearDown() override { SetCurrencyFormatCache(nullptr); }
  TFakeCurrencyCache Cache;
};

TEST_F(EditFormat_Cache, MasksFollowTheCurrencyDecimals)
{
  TzefCurrencyEditProperties p;
  // Currency 2 has 4 item decimals, hence four places in both masks. The later call with ID 0
  // selects currency 1, whose ledger kind has none, and the masks shrink to "#" and "0,".
  SetCurrencyEditFormat(p, 2, TDevType::dtDev, TDevDec::ddTetel);
  EXPECT_EQ(p.EditFormat(), QStringLiteral("#.####"));
  EXPECT_EQ(p.DisplayFormat(), QStringLiteral("0,.0000 EUR"));
  EXPECT_EQ(p.DecimalPlaces(), 4);
  SetCurrencyEditFormat(p, 0, TDevType::dtNone, TDevDec::ddFokonyv);
  EXPECT_EQ(p.EditFormat(), QStringLiteral("#"));
  EXPECT_EQ(p.DisplayFormat(), QStringLiteral("0,"));
  EXPECT_EQ(p.DecimalPlaces(), 0);
  SetCurrencyEditFormat(p, 1, TDevType::dtSign, TDevDec::ddTorzs);
  EXPECT_EQ(p.DisplayFormat(), QStringLiteral("0,.00 Ft"));
}

TEST_F(EditFormat_Cache, QuantityPresetsTheAccountKindForBothMasks)
{
  TzefCurrencyEditProperties p;
  // Account kind 3 raises the ledger decimals of currency 1 from 0 to 2. The fake forgets the
  // preset after one reading, so presetting it once and asking for both masks by kind would leave
  // the second mask without decimals.
  SetQuantityEditFormat(p, TDevDec::ddFokonyv, TDevType::dtDev, 3);
  EXPECT_EQ(p.DecimalPlaces(), 2);
  EXPECT_EQ(p.EditFormat(), QStringLiteral("#.##"));
  EXPECT_EQ(p.DisplayFormat(), QStringLiteral("0,.00 HUF"));
  EXPECT_EQ(Cache.Calls.first(), QStringLiteral("select 0"));
}

TEST_F(EditFormat_Cache, DisplayFormatWithCodeClearsTheEditFormat)
{
  TzefCurrencyEditProperties p;
  SetAmountEditFormat(p);
  // Three decimals stay although an empty edit format by itself would give 2, so the number passed
  // in must hold against the clearing.
  SetCurrencyDisplayFormat(p, 3, 2);
  EXPECT_EQ(p.DisplayFormat(), QStringLiteral("0,.000 EUR"));
  EXPECT_TRUE(p.EditFormat().isEmpty());
  EXPECT_EQ(p.DecimalPlaces(), 3);
}

TEST_F(EditFormat_Cache, UnknownCurrencyRaisesAndClosesTheUpdate)
{
  TzefCurrencyEditProperties p;
  SetAmountEditFormat(p);
  // ID 99 raises in the middle of an update, which must still be closed, or Updating() would stay
  // true.
  EXPECT_THROW(SetCurrencyEditFormat(p, 99, TDevType::dtDev, TDevDec::ddTetel), EZEFException);
  EXPECT_FALSE(p.Updating());
  EXPECT_EQ(p.EditFormat(), QStringLiteral("0.00###")); // set before the error, kept
}

TEST_F(EditFormat_Cache, CurrencyCodeTextFillsOnlyAnEmptiedText)
{
  TzefCurrencyEdit edit;
  edit.SetEditValue(Variant(2));
  Variant typed(QStringLiteral("USD"));
  GetCurrencyCodeText(&edit, typed);
  EXPECT_EQ(typed.AsString(), QStringLiteral("USD"));
  // Braces are needed: with round brackets this line would declare a function instead of a
  // variable.
  Variant emptied{QString()};
  GetCurrencyCodeText(&edit, emptied);
  EXPECT_EQ(emptied.AsString(), QStringLiteral("EUR"));
  TzefTextEdit text;
  text.SetEditValue(Variant(QStringLiteral("nem szám")));
  Variant none{QString()};
  GetCurrencyCodeText(&text, none);
  EXPECT_EQ(none.AsString(), QStringLiteral("HUF")); // not a number: the firm's currency
}

TEST(EditFormat_Utilities, BarItemAndDoNothing)
{
  QAction a(nullptr);
  SetBarItemVisible(&a, false);
  EXPECT_FALSE(a.isVisible());
  SetBarItemVisible(&a, true);
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(DoNothing(42), 42);
}

TEST(EditFormat_Registry, PropertiesClassesAreListed)
{
  const QStringList texts = TzefEditPropertiesRegistry::RegisteredTexts();
  EXPECT_TRUE(texts.contains(QStringLiteral("ZEFCurrencyEditProperties|Represents a currencyedit editor")));
  EXPECT_TRUE(texts.contains(QStringLiteral("ZEFCheckComboboxProperties|Represents a Check Combobox editor")));
  EXPECT_TRUE(texts.contains(
    QStringLiteral("ZEFButtonLookupComboBox|Represents a lookup combo box control with embedded buttons")));
  // The part of a registered text before the bar is the name that Create takes.
  auto p = TzefEditPropertiesRegistry::Create(QStringLiteral("ZEFCurrencyEditProperties"));
  EXPECT_NE(qobject_cast<TzefCurrencyEditProperties *>(p.get()), nullptr);
}

// ---------------------------------------------------------------- the editor on screen

class CurrencyEdit_Widget : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Window.resize(300, 100);
    auto *layout = new QVBoxLayout(&Window);
    Edit = new TzefCurrencyEdit(&Window);
    Other = new TzefTextEdit(&Window);
    layout->addWidget(Edit);
    layout->addWidget(Other);
    SetAmountEditFormat(*Edit->Properties());
    Window.show();
    // setFocus takes effect at once in an active window; the tests rely on that to switch between
    // the two formats.
    QApplication::setActiveWindow(&Window);
  }
  QWidget Window;
  TzefCurrencyEdit *Edit;
  TzefTextEdit *Other;
};

TEST_F(CurrencyEdit_Widget, DisplayAndEditFormatsFollowTheFocus)
{
  // Focus is moved away first, because the editor shows the edit format while it has the focus.
  Other->setFocus();
  Edit->SetValue(Variant(Currency::FromRaw(12345000)));
  EXPECT_EQ(Edit->text(), QStringLiteral("1") + NBSP + QStringLiteral("234,50 HUF"));
  Edit->setFocus();
  EXPECT_EQ(Edit->text(), QStringLiteral("1234,50"));
  Other->setFocus();
  EXPECT_EQ(Edit->text(), QStringLiteral("1") + NBSP + QStringLiteral("234,50 HUF"));
}

TEST_F(CurrencyEdit_Widget, TypedValueIsReadWithTheDecimalPlaces)
{
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, QStringLiteral("1234,5"));
  // The value is already there while the focus is still in the editor: 1234,5 is raw 12345000.
  EXPECT_EQ(Edit->Value().AsCurrency(), Currency::FromRaw(12345000));
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  // More decimals than the places are refused while typing.
  SetDecimal4EditFormat(*Edit->Properties());
  Edit->setFocus();
  Edit->selectAll();
  // With four places the 5 and the 6 are refused and 0,1234 stays, raw 1234; a letter is refused
  // the same way.
  QTest::keyClicks(Edit, QStringLiteral("0,123456"));
  EXPECT_EQ(Edit->text(), QStringLiteral("0,1234"));
  QTest::keyClicks(Edit, QStringLiteral("x"));
  EXPECT_EQ(Edit->text(), QStringLiteral("0,1234"));
  Other->setFocus();
  EXPECT_EQ(Edit->Value().AsCurrency(), Currency::FromRaw(1234));
  EXPECT_EQ(Edit->text(), QStringLiteral("0,1234"));
}

TEST_F(CurrencyEdit_Widget, FewerDecimalPlacesRoundTheValue)
{
  Edit->SetValue(Variant(Currency::FromRaw(12345)));
  // The held value is rounded too, not just the text: 1.2345 becomes 1.23, raw 12300.
  Edit->Properties()->SetFormats(2, QStringLiteral("0.00"), QStringLiteral("0,.00"));
  EXPECT_EQ(Edit->Value().AsCurrency(), Currency::FromRaw(12300));
  EXPECT_EQ(Edit->text(), QStringLiteral("1,23"));
}

TEST_F(CurrencyEdit_Widget, EmptyTextIsNull)
{
  Edit->SetValue(Variant(Currency(5)));
  Edit->setFocus();
  Edit->selectAll();
  // An emptied editor means null, not zero, once the focus has left.
  QTest::keyClick(Edit, Qt::Key_Delete);
  Other->setFocus();
  EXPECT_TRUE(Edit->Value().IsNull());
  EXPECT_TRUE(Edit->text().isEmpty());
}

class CurrencyEdit_DataAware : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TzefField &f = Table.AddField(QStringLiteral("OSSZEG"), TzefFieldType::ftCurrency);
    f.DisplayFormat = QStringLiteral("0,.00 EUR");
    // The blanks around the format have to be gone after binding, where "0.000" is expected.
    f.EditFormat = QStringLiteral(" 0.000 ");
    Table.AddField(QStringLiteral("MEGJ"), TzefFieldType::ftString, 20).EditFormat = QStringLiteral("0.0");
    Table.Open();
    Table.AppendRecord({Variant(Currency::FromRaw(123456)), Variant(QStringLiteral("x"))});
    Table.First();
    Source.SetDataSet(&Table);
  }
  // Table is declared before Source, so it outlives the data source that refers to it.
  TzefMemTable Table;
  TzefDataSource Source;
};

TEST_F(CurrencyEdit_DataAware, BindingTakesTheFieldFormats)
{
  TzefDBCurrencyEdit edit;
  edit.Bind(&Source, QStringLiteral("OSSZEG"));
  EXPECT_EQ(edit.Properties()->DisplayFormat(), QStringLiteral("0,.00 EUR"));
  EXPECT_EQ(edit.Properties()->EditFormat(), QStringLiteral("0.000"));
  EXPECT_EQ(edit.Properties()->DecimalPlaces(), 3);
  // The stored 12.3456 is rounded twice on its way to the screen: the three places of the edit
  // format give 12.346 as the value, the two places of the display format give 12,35.
  EXPECT_EQ(edit.text(), QStringLiteral("12,35 EUR"));
  EXPECT_EQ(edit.Value().AsCurrency(), Currency::FromRaw(123460)); // three places kept

  TzefDBCurrencyEdit text;
  text.Properties()->SetDisplayFormat(QStringLiteral("0,.0000"));
  text.Bind(&Source, QStringLiteral("MEGJ"));
  EXPECT_EQ(text.Properties()->DisplayFormat(), QStringLiteral("0,.0000")); // not numeric: kept
  EXPECT_EQ(text.Properties()->EditFormat(), QStringLiteral("0.0"));
}

TEST_F(CurrencyEdit_DataAware, UserValueGoesIntoTheFieldAndFollowsIt)
{
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *edit = new TzefDBCurrencyEdit(&window);
  auto *other = new TzefTextEdit(&window);
  layout->addWidget(edit);
  layout->addWidget(other);
  edit->Bind(&Source, QStringLiteral("OSSZEG"));
  window.show();
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("99,125"));
  other->setFocus();
  // Typing and leaving the editor is enough to put the table into edit state and to store 99,125
  // as raw 991250.
  EXPECT_EQ(Table.State(), TDataSetState::dsEdit);
  EXPECT_EQ(Table.FieldByName(QStringLiteral("OSSZEG")).AsCurrency(), Currency::FromRaw(991250));
  Table.Post();
  Table.Edit();
  // A change from the program side must reach the editor too; the focus is elsewhere, so the
  // display format applies.
  Table.FieldByName(QStringLiteral("OSSZEG")).SetAsCurrency(Currency(7));
  EXPECT_EQ(edit->text(), QStringLiteral("7,00 EUR"));
}

} // namespace
