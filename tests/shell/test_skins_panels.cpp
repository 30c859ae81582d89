// What the skin module gives other windows: flow panels painted as skinned panels under a
// skin (plain again without one), and the list windows' filter dialog text colours.
#include "shell/dm_skins.h"

#include "common/flowpanel.h"
#include "common/frm_basedbclient.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(Shell_SkinPanels, FlowPanelsTakeTheSkinnedPanelAndFilterDialogsTheSkinTextColours)
{
  Tdm_Skins::RequiredColorSetting() = [] { return QStringLiteral("clRed"); };
  Tdm_Skins skins;
  ASSERT_EQ(dm_Skins, &skins);
  skins.ChangeSkin(nullptr);
  EXPECT_EQ(Tfrm_BASEDBCLIENT::FilterDialogTextColors()(),
            (QList<QColor>{QColor(255, 0, 0), QColor(0, 128, 0), QColor(128, 0, 0), QColor(0, 0, 255)}));

  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *strip = new TFlowPanel(&window);
  auto *plain = new QWidget(&window);
  layout->addWidget(strip);
  layout->addWidget(plain);
  window.show();

  QTemporaryDir dir;
  QFile pack(dir.filePath("orvena.skn"));
  ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
  pack.write("[Panel]\nName=Próba panel\nWindow=#303030\nText=#e0e0e0\nBase=#202020\n"
             "Elements\\PanelColor=#46505a\n");
  pack.close();
  skins.LoadSkinPack(pack.fileName());
  ASSERT_TRUE(skins.ApplySkin(QStringLiteral("Próba panel")));
  EXPECT_TRUE(strip->autoFillBackground());
  EXPECT_EQ(strip->palette().color(QPalette::Window), QColor(70, 80, 90));
  EXPECT_FALSE(plain->autoFillBackground());
  // A strip made after the change is painted the same way once it is polished.
  auto *late = new TFlowPanel(&window);
  layout->addWidget(late);
  late->show();
  late->ensurePolished();
  EXPECT_TRUE(late->autoFillBackground());

  // The filter dialogs follow the recoloured texts of the skin.
  EXPECT_EQ(Tfrm_BASEDBCLIENT::FilterDialogTextColors()(),
            (QList<QColor>{skins.sc_RedText.TextColor, skins.sc_GreenText.TextColor, skins.sc_MaroonText.TextColor,
                           skins.sc_BlueText.TextColor}));
  EXPECT_NE(skins.sc_RedText.TextColor, QColor(255, 0, 0));

  ASSERT_FALSE(skins.ApplySkin(QStringLiteral("Nincs")));
  EXPECT_FALSE(strip->autoFillBackground());
  EXPECT_EQ(strip->palette().color(QPalette::Window), window.palette().color(QPalette::Window));
}
