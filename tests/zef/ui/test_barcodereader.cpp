// The keyboard-wedge barcode reader on a small form with a line edit, fed with key events
// as a scanner (or a person) types them.
#include "zef/ui/zefbarcodereader.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace zef;

namespace {

class BarCodeForm
{
public:
  QWidget Form;
  QLineEdit *Edit = nullptr;
  std::unique_ptr<TzefWedgeBarCodeReader> Reader;
  QStringList Codes;

  BarCodeForm()
  {
    auto *layout = new QVBoxLayout(&Form);
    Edit = new QLineEdit(&Form);
    layout->addWidget(Edit);
    Reader = std::make_unique<TzefWedgeBarCodeReader>(&Form);
    Reader->Prefix.SetChar(u'!');
    Reader->Suffix.SetChar(u'!');
    Reader->OnBarCodeReceive = [this](TzefCustomBarCodeReader *ASender, const QString &ACode) {
      EXPECT_EQ(ASender, Reader.get());
      EXPECT_EQ(ASender->LastBarCode(), ACode); // the code being delivered
      Codes << ACode;
    };
    Reader->Loaded();
    Reader->SetActive(true);
  }
  void Type(const char *AText) { QTest::keyClicks(Edit, QString::fromUtf8(AText)); }
};

TEST(BarCodeReader, AScannedCodeIsDeliveredOnceAndNeverReachesTheControl)
{
  BarCodeForm f;
  f.Type("!123!");
  EXPECT_EQ(f.Codes, QStringList{QStringLiteral("123")});
  EXPECT_EQ(f.Edit->text(), QString());
  EXPECT_TRUE(f.Reader->LastBarCode().isEmpty());
  EXPECT_FALSE(f.Reader->InProcess());
  // Typing without a prefix reaches the control unchanged.
  f.Type("ab1");
  EXPECT_EQ(f.Edit->text(), QStringLiteral("ab1"));
  EXPECT_EQ(f.Codes.size(), 1);
  // The same code again is a new delivery.
  f.Type("!123!x");
  EXPECT_EQ(f.Codes, (QStringList{QStringLiteral("123"), QStringLiteral("123")}));
  EXPECT_EQ(f.Edit->text(), QStringLiteral("ab1x"));
}

TEST(BarCodeReader, PrefixAndSuffixRules)
{
  struct Case
  {
    const char *Name;
    std::function<void(TzefWedgeBarCodeReader &)> Setup;
    std::function<void(BarCodeForm &)> Keys;
    QStringList Codes;
    QString EditText;
  };
  auto typed = [](const char *AText) { return [AText](BarCodeForm &AForm) { AForm.Type(AText); }; };
  const std::vector<Case> cases = {
      {"a prefix directly followed by the suffix", {}, typed("!!"), {}, {}},
      {"a hand-typed prefix swallows everything until the suffix", {}, typed("a!bcdefgh ijk"), {}, QStringLiteral("a")},
      {"and delivers it when the suffix comes", {}, typed("a!bc!d"), {QStringLiteral("bc")}, QStringLiteral("ad")},
      {"an empty suffix never ends a code", [](TzefWedgeBarCodeReader &R) { R.Suffix = TKeyStroke(); },
       typed("x!12!34"), {}, QStringLiteral("x")},
      {"a key prefix drops the character that follows it",
       [](TzefWedgeBarCodeReader &R) { R.Prefix.SetKey(Qt::Key_F12); },
       [](BarCodeForm &F) {
         QTest::keyClick(F.Edit, Qt::Key_F12);
         F.Type("9123!z");
       },
       {QStringLiteral("123")}, QStringLiteral("z")},
      {"a key suffix ends the code",
       [](TzefWedgeBarCodeReader &R) { R.Suffix.SetKey(Qt::Key_Return); },
       [](BarCodeForm &F) {
         F.Type("!4711");
         QTest::keyClick(F.Edit, Qt::Key_Return);
         F.Type("q");
       },
       {QStringLiteral("4711")}, QStringLiteral("q")},
      {"a key stroke matches only its exact shift state",
       [](TzefWedgeBarCodeReader &R) { R.Prefix.SetKey(Qt::Key_F12); },
       [](BarCodeForm &F) {
         QTest::keyClick(F.Edit, Qt::Key_F12, Qt::ShiftModifier);
         F.Type("55!");
       },
       {}, QStringLiteral("55!")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    BarCodeForm f;
    if (c.Setup)
      c.Setup(*f.Reader);
    c.Keys(f);
    EXPECT_EQ(f.Codes, c.Codes);
    EXPECT_EQ(f.Edit->text(), c.EditText);
  }
}

TEST(BarCodeReader, SwitchingOffUnhooksButKeepsACodeInProgress)
{
  BarCodeForm f;
  f.Type("!12");
  f.Reader->SetActive(false);
  f.Type("ab");
  EXPECT_EQ(f.Edit->text(), QStringLiteral("ab"));
  f.Reader->SetActive(true);
  f.Type("3!");
  EXPECT_EQ(f.Codes, QStringList{QStringLiteral("123")});
  EXPECT_EQ(f.Edit->text(), QStringLiteral("ab"));

  // A reader destroyed with the form alive gives its keys back.
  f.Reader.reset();
  f.Type("!7!");
  EXPECT_EQ(f.Edit->text(), QStringLiteral("ab!7!"));
}

TEST(BarCodeReader, AnEmptyPrefixMakesEveryKeyPartOfACodeOnceLoaded)
{
  BarCodeForm f;
  f.Reader->SetActive(false);
  auto reader = std::make_unique<TzefWedgeBarCodeReader>(&f.Form);
  QStringList codes;
  reader->OnBarCodeReceive = [&codes](TzefCustomBarCodeReader *, const QString &ACode) { codes << ACode; };
  reader->Prefix = TKeyStroke();
  reader->Suffix.SetChar(u'#');
  reader->SetActive(true);
  // Made at run time: never collecting until the form has been loaded.
  f.Type("ab#");
  EXPECT_EQ(f.Edit->text(), QStringLiteral("ab#"));
  reader->Loaded();
  EXPECT_TRUE(reader->InProcess());
  f.Type("12#34#");
  EXPECT_EQ(codes, (QStringList{QStringLiteral("12"), QStringLiteral("34")}));
  EXPECT_EQ(f.Edit->text(), QStringLiteral("ab#"));
  EXPECT_TRUE(reader->InProcess());
}

TEST(BarCodeReader, OnlyKeysOfItsOwnWindowAreRead)
{
  BarCodeForm f;
  // A separate window (a dialog over the form) keeps its keys.
  QWidget dialog(&f.Form, Qt::Dialog);
  auto *other = new QLineEdit(&dialog);
  QTest::keyClicks(other, QStringLiteral("!55!"));
  EXPECT_EQ(other->text(), QStringLiteral("!55!"));
  EXPECT_TRUE(f.Codes.isEmpty());
  // Keys a control ignores travel on to the form; a code typed there is read once.
  f.Edit->setReadOnly(true);
  f.Type("!89!");
  EXPECT_EQ(f.Codes, QStringList{QStringLiteral("89")});
}

TEST(BarCodeReader, WithAKeyLimitSlowTypingPassesThrough)
{
  BarCodeForm f;
  f.Reader->MaxKeyInterval = 100;
  quint64 clock = 1000;
  int step = 5; // milliseconds between two keys
  f.Reader->KeyTime = [&](const QKeyEvent &) { return clock += quint64(step); };
  // A scanner's fast keys are one code.
  f.Type("!5990!");
  EXPECT_EQ(f.Codes, QStringList{QStringLiteral("5990")});
  EXPECT_EQ(f.Edit->text(), QString());
  // A person's "!" followed by slow keys: the held-back text is typed after all.
  f.Type("Vigy");
  f.Type("!");
  step = 400;
  f.Type("x");
  EXPECT_EQ(f.Edit->text(), QStringLiteral("Vigy!x"));
  EXPECT_FALSE(f.Reader->InProcess());
  // A "!" at the end of a text comes back when no key follows in time.
  step = 5;
  f.Reader->MaxKeyInterval = 20;
  f.Type(" ok!");
  EXPECT_EQ(f.Edit->text(), QStringLiteral("Vigy!x ok"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Edit->text() == QStringLiteral("Vigy!x ok!"); }, 5000));
  EXPECT_EQ(f.Codes.size(), 1);
}

// The reader the program's windows carry waits for the closing "!" however long the scanner
// takes between two keys: nothing of the code reaches the control, and it comes once.
TEST(BarCodeReader, TheProgramsReaderWaitsForTheSuffixHoweverLongItTakes)
{
  QWidget form;
  auto *edit = new QLineEdit(&form);
  QStringList codes;
  TzefWedgeBarCodeReader *reader =
      TzefWedgeBarCodeReader::CreateScanner(&form, [&codes](const QString &ACode) { codes << ACode; });
  quint64 clock = 1000;
  reader->KeyTime = [&clock](const QKeyEvent &) { return clock += 5000; }; // five seconds a key
  reader->Loaded();
  reader->SetActive(true);
  QTest::keyClicks(edit, QStringLiteral("!5990"));
  QTest::qWait(150); // longer than any key limit a person would be told from a scanner by
  EXPECT_TRUE(reader->InProcess());
  QTest::keyClicks(edit, QStringLiteral("123!"));
  EXPECT_EQ(codes, QStringList{QStringLiteral("5990123")});
  EXPECT_EQ(edit->text(), QString());
  EXPECT_FALSE(reader->InProcess());
}

} // namespace
