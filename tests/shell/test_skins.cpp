// Skins: the colour blend, the recolouring of the shared styles for a skin and for the
// system look, applying a skin to the application and the windows that keep the system look.
#include "shell/dm_skins.h"

#include "zef/common/dialogs.h"
#include "zef/ui/zefdrawing.h"
#include "zef/ui/zefnavbarmenucontrol.h"
#include "zef/ui/zefrequiredfields.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct BlendCase
{
  QColor a, b;
  int percent;
  QColor expected;
};

class CountingWindow : public QWidget
{
public:
  int SkinNotices = 0;

protected:
  bool event(QEvent *e) override
  {
    if (e->type() == TSkinChangedEvent::EventType)
      ++SkinNotices;
    return QWidget::event(e);
  }
};

// A dark skin with round numbers, so the expected blends can be worked out by hand.
TSkinPainter DarkPainter()
{
  TSkinPainter p;
  p.Name = QStringLiteral("Próba sötét");
  p.ContentColor = QColor(30, 30, 30);
  p.ContentTextColor = QColor(230, 230, 230);
  p.GridEvenColor = QColor(20, 20, 20);
  p.GridOddColor = QColor(40, 40, 40);
  p.GridTextColor = QColor(220, 220, 220);
  p.Palette = QPalette(QColor(60, 60, 60), QColor(30, 30, 30));
  p.Complete();
  return p;
}

class Shell_Skins : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Tdm_Skins::RequiredColorSetting() = [this] { return requiredSetting; };
  }
  QString requiredSetting = QStringLiteral("clRed");
  Tdm_Skins skins;
};

} // namespace

TEST(Shell_SkinBlend, ChannelsAreWeightedRoundedAndCapped)
{
  const QList<BlendCase> cases = {
      {Qt::white, QColor(255, 0, 0), 45, QColor(255, 115, 115)},
      {Qt::black, QColor(255, 0, 0), 45, QColor(140, 0, 0)},
      {QColor(200, 100, 0), QColor(100, 200, 50), 50, QColor(150, 150, 25)},
      {QColor(10, 20, 30), QColor(200, 200, 200), 100, QColor(10, 20, 30)},
      {QColor(10, 20, 30), QColor(200, 200, 200), 0, QColor(200, 200, 200)},
      // 127.5 + 127.5: both round to 128, the sum is capped at 255
      {Qt::white, Qt::white, 50, QColor(255, 255, 255)},
      // halves go to the even neighbour: 0.5 → 0, 1.5 → 2, 2.5 → 2
      {QColor(1, 3, 5), Qt::black, 50, QColor(0, 2, 2)},
  };
  for (const BlendCase &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.a.name(), c.b.name()).arg(c.percent).toStdString());
    EXPECT_EQ(Tdm_Skins::Blend(c.a, c.b, c.percent), c.expected);
  }
}

TEST_F(Shell_Skins, ASkinRecoloursEveryStyleFromItsColours)
{
  const TSkinPainter dark = DarkPainter();
  skins.ChangeSkin(&dark);
  const QColor T(230, 230, 230);
  const QColor middle(30, 30, 30); // blend of the even and odd rows
  const struct
  {
    const char *name;
    QColor actual, expected;
  } cases[] = {
      {"content", skins.DefaultContentColor(), QColor(30, 30, 30)},
      {"content text", skins.DefaultContentTextColor(), T},
      {"required", zef::TzefRequiredFields::RequiredColor, Tdm_Skins::Blend(QColor(30, 30, 30), Qt::red, 60)},
      {"message text", Tdm_Skins::MessageDialogTextColor(), T},
      {"sc_RedText", skins.sc_RedText.TextColor, QColor(244, 104, 104)},
      {"sc_GreenText", skins.sc_GreenText.TextColor, QColor(104, 174, 104)},
      {"sc_GreenText disabled", skins.sc_GreenText.DisabledTextColor, QColor(104, 174, 104)},
      {"sc_BlueText", skins.sc_BlueText.TextColor, QColor(138, 138, 240)},
      {"sc_MaroonText", skins.sc_MaroonText.TextColor, QColor(189, 138, 138)},
      {"st_Grid_RedText", skins.st_Grid_RedText.TextColor, QColor(165, 12, 12)},
      {"st_Grid_Deleted", skins.st_Grid_Deleted.TextColor, QColor(125, 125, 125)},
      {"st_Grid_NotUsed", skins.st_Grid_NotUsed.TextColor, QColor(125, 125, 125)},
      {"des_MAIN disabled", skins.des_MAIN.DisabledTextColor, Tdm_Skins::Blend(T, skins.GrayTextColor(), 40)},
      {"index 0", skins.Color(0), QColor(30, 30, 30)},
      {"index 129", skins.Color(129), T},
  };
  (void)middle;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
  // The row colours of the highlighted lines stay as designed.
  EXPECT_EQ(skins.st_Grid_LineRed.Color, QColor(255, 234, 234));
  EXPECT_EQ(skins.st_Grid_LineGreen.TextColor, QColor(0, 94, 0));
}

TEST_F(Shell_Skins, TheSystemLookGivesThePureColoursAndTheRequiredSetting)
{
  const TSkinPainter dark = DarkPainter();
  skins.ChangeSkin(&dark);
  requiredSetting = QStringLiteral("$00FF0000"); // stored blue, green, red: blue
  skins.ChangeSkin(nullptr);
  EXPECT_EQ(skins.sc_RedText.TextColor, QColor(255, 0, 0));
  EXPECT_EQ(skins.sc_GreenText.TextColor, QColor(0, 128, 0));
  EXPECT_EQ(skins.sc_BlueText.TextColor, QColor(0, 0, 255));
  EXPECT_EQ(skins.sc_MaroonText.TextColor, QColor(128, 0, 0));
  EXPECT_EQ(skins.st_Grid_RedText.TextColor, QColor(255, 0, 0));
  EXPECT_EQ(skins.st_Grid_Deleted.TextColor, QColor(128, 128, 128));
  EXPECT_EQ(skins.st_Grid_NotUsed.TextColor, QColor(128, 128, 128));
  EXPECT_EQ(zef::TzefRequiredFields::RequiredColor, QColor(0, 0, 255));
  EXPECT_EQ(skins.DefaultContentColor(), skins.NativePalette().color(QPalette::Active, QPalette::Base));
  EXPECT_EQ(skins.des_MAIN.DisabledColor, skins.NativePalette().color(QPalette::Active, QPalette::Button));

  for (const QString &bad : {QStringLiteral("piros"), QStringLiteral(""), QStringLiteral("clNone")}) {
    requiredSetting = bad;
    skins.ChangeSkin(nullptr);
    EXPECT_EQ(zef::TzefRequiredFields::RequiredColor, QColor(255, 0, 0)) << bad.toStdString();
  }
}

TEST_F(Shell_Skins, ApplyingASkinRestylesTheApplicationAndTellsEveryWindow)
{
  CountingWindow window;
  window.show();
  QWidget keeper;
  keeper.setObjectName(QStringLiteral("frm_Tesztnoskin")); // the suffix in small letters
  keeper.show();
  const QColor nativeWindow = QApplication::palette().color(QPalette::Window);

  ASSERT_NE(skins.SkinPack().Find(QStringLiteral("Sötét")), nullptr);
  EXPECT_TRUE(skins.ApplySkin(QStringLiteral("Sötét")));
  QApplication::processEvents();
  const QColor darkWindow = skins.SkinPack().Find(QStringLiteral("Sötét"))->Palette.color(QPalette::Window);
  EXPECT_EQ(window.palette().color(QPalette::Window), darkWindow);
  EXPECT_EQ(keeper.palette().color(QPalette::Window), nativeWindow);
  EXPECT_EQ(window.SkinNotices, 1);
  EXPECT_EQ(skins.GetSkinElementColor(QStringLiteral("ContentTextColor"), Qt::magenta),
            skins.DefaultContentTextColor());
  EXPECT_EQ(skins.GetSkinElementColor(QStringLiteral("NoSuchElement"), Qt::magenta), QColor(Qt::magenta));

  // A message dialog made now takes the skin's text colour.
  auto form = zef::CreateDialogForm(QStringLiteral("Szöveg"), zef::TzefDialogKind::dkInformation,
                                    zef::TzefDialogButtons{zef::TzefDialogButton::dbOK});
  EXPECT_EQ(form->palette().color(QPalette::WindowText), skins.DefaultContentTextColor());

  // The same name again changes nothing.
  EXPECT_FALSE(skins.SetSkin(QStringLiteral("Sötét")));
  QApplication::processEvents();
  EXPECT_EQ(window.SkinNotices, 1);

  // An unknown skin falls back to the system look, silently.
  EXPECT_TRUE(skins.SetSkin(QStringLiteral("Nincs ilyen")));
  QApplication::processEvents();
  EXPECT_EQ(skins.CurrentPainter(), nullptr);
  EXPECT_EQ(window.palette().color(QPalette::Window), nativeWindow);
  EXPECT_EQ(skins.sc_RedText.TextColor, QColor(255, 0, 0));
  EXPECT_EQ(skins.GetSkinElementColor(QStringLiteral("ContentTextColor"), Qt::magenta), QColor(Qt::magenta));
  EXPECT_EQ(window.SkinNotices, 2);
}

TEST_F(Shell_Skins, ThePackFileAddsSkinsAndAMissingOneLeavesTheBuiltIns)
{
  const QStringList builtIn = skins.SkinNames();
  EXPECT_TRUE(builtIn.contains(QStringLiteral("Nincs")));
  skins.LoadSkinPack(QStringLiteral("/nonexistent/orvena.skn"));
  EXPECT_EQ(skins.SkinNames(), builtIn);

  QTemporaryDir dir;
  QFile f(dir.filePath("orvena.skn"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Erdo]\nName=Erdő\nWindow=#203020\nText=#e0f0e0\nBase=#102010\n"
          "Elements\\HeaderBackgroundTextColor=#abcdef\n");
  f.close();
  skins.LoadSkinPack(f.fileName());
  const TSkinPainter *forest = skins.SkinPack().Find(QStringLiteral("erdő"));
  ASSERT_NE(forest, nullptr);
  EXPECT_EQ(forest->ContentColor, QColor(0x10, 0x20, 0x10));
  EXPECT_EQ(forest->ContentTextColor, QColor(0xe0, 0xf0, 0xe0));
  EXPECT_TRUE(skins.SkinNames().contains(QStringLiteral("Erdő")));
  skins.ApplySkin(QStringLiteral("Erdő"));
  EXPECT_EQ(skins.GetSkinElementColor(QStringLiteral("HeaderBackgroundTextColor"), Qt::black), QColor(0xab, 0xcd, 0xef));
}

// What the side bar's favourites header shows must read well whatever the skin: its
// brightest-contrast text pixel against the background of the same row.
TEST_F(Shell_Skins, TheFavouritesHeaderReadsWellUnderEverySkin)
{
  for (const QString &name : skins.SkinNames()) {
    SCOPED_TRACE(name.toStdString());
    skins.ApplySkin(name);
    zef::TzefNavBarMenuControl bar;
    bar.resize(240, 300);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    zef::TzefHeader *header = bar.FavoritesHeader();
    ASSERT_EQ(header->Caption(), QStringLiteral("Kedvencek"));
    const QImage shot = header->grab().toImage();
    const QRect text = header->GradientTextRect();
    ASSERT_FALSE(text.isEmpty());
    double best = 1;
    for (int y = text.top(); y <= text.bottom(); ++y) {
      const QColor background = shot.pixelColor(shot.width() - 3, y);
      for (int x = text.left(); x <= text.right(); ++x)
        best = std::max(best, zef::ContrastRatio(shot.pixelColor(x, y), background));
    }
    EXPECT_GE(best, 4.5);
  }
  skins.ApplySkin(QString::fromLatin1(Tdm_Skins::NoSkinName));
}
