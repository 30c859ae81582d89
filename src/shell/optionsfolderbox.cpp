/*
 * Builds a line edit and three tool buttons in one row and ties the edit to its caption label. The
 * buttons run Reset, Open and Choose, which read and write the folder through Text and SetText. An
 * event filter on the edit sees the keys before the edit does. Each text change, typed or set by
 * code, refreshes the tooltip through UpdateHint.
 */
#include "optionsfolderbox.h"

#include "zef/common/dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

TOptionsFolderBox::TOptionsFolderBox(const QString &AName, QLabel *ALabel, std::function<QString()> ADefault,
                                     QWidget *AParent)
    : QWidget(AParent), FEdit(new QLineEdit(this)), FDefault(std::move(ADefault))
{
  setObjectName(AName);
  FEdit->setObjectName(AName + QStringLiteral("_edit"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(FEdit, 1);
  // The hints: the label's caption with its colon turned into a blank, then the action.
  QString base = ALabel ? ALabel->text() : QString();
  // The last character is dropped whatever it is, so the caption has to end in its colon: "Mappa:"
  // gives "Mappa " before the action.
  if (!base.isEmpty())
    base.chop(1);
  base += u' ';
  auto button = [&](const char *AName, QStyle::StandardPixmap AIcon, const QString &AHint) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(AName));
    b->setIcon(style()->standardIcon(AIcon));
    b->setToolTip(base + AHint);
    layout->addWidget(b);
    return b;
  };
  btn_Reset = button("btn_Reset", QStyle::SP_BrowserReload, QStringLiteral("könyvtár visszaállítása alapértelmezettre"));
  btn_Open = button("btn_Open", QStyle::SP_DirOpenIcon, QStringLiteral("könyvtár megnyitása a fájlkezelőben"));
  btn_Choose = button("btn_Choose", QStyle::SP_DirIcon, QStringLiteral("könyvtár választása"));
  if (ALabel)
    ALabel->setBuddy(FEdit);
  connect(btn_Reset, &QToolButton::clicked, this, &TOptionsFolderBox::Reset);
  connect(btn_Open, &QToolButton::clicked, this, &TOptionsFolderBox::Open);
  connect(btn_Choose, &QToolButton::clicked, this, &TOptionsFolderBox::Choose);
  connect(FEdit, &QLineEdit::textChanged, this, &TOptionsFolderBox::UpdateHint);
  FEdit->installEventFilter(this);
}

QString TOptionsFolderBox::Text() const
{
  return FEdit->text();
}

void TOptionsFolderBox::SetText(const QString &AText)
{
  FEdit->setText(AText);
  FEdit->setCursorPosition(0); // a long folder shows its beginning
  UpdateHint();
}

void TOptionsFolderBox::Reset()
{
  if (!zef::AskYesNo(QStringLiteral("Könyvtár visszaállítása alapértelmezettre?")))
    return;
  // Without a default function the box is emptied. SetText leaves the cursor at the start, so the
  // next line moves it to the end.
  SetText(FDefault ? FDefault() : QString());
  FEdit->setCursorPosition(FEdit->text().size());
}

void TOptionsFolderBox::Open()
{
  QString folder = Text();
  // "C:/Adat" is opened as "C:/Adat/". An empty text stays empty, because a lone slash would mean
  // the root folder.
  if (!folder.isEmpty() && !folder.endsWith(u'/'))
    folder += u'/';
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TOptionsFolderBox::Choose()
{
  // The dialog works on a local copy, so a false result leaves the box as it was.
  QString folder = Text();
  if (zef::SelectDirectoryDialog(folder, QStringLiteral("Válasszon könyvtárat")))
    SetText(folder);
}

void TOptionsFolderBox::UpdateHint()
{
  // Only the tooltip gets the platform's separators; Text still returns the folder as it was
  // entered.
  FEdit->setToolTip(QDir::toNativeSeparators(FEdit->text()));
}

bool TOptionsFolderBox::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    // Only a bare Delete empties the box; with Shift or Ctrl the edit handles the key itself.
    // Returning true keeps the edit from also processing the event.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      FEdit->clear();
      return true;
    }
    if (key->key() == Qt::Key_F2) {
      btn_Choose->click();
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}
