/*
 * Runs the task dialog: it holds the contents and the appearance, builds a form from them and
 * returns the form's modal result. Execute creates a new TzefMessageForm for each call and hands
 * it the dialog, while the contents stay with the dialog and keep their values after the form is
 * gone. Colours and fonts are resolved on each read, since an appearance created outside a dialog
 * overrides the dialogs' own ones. The default captions, button table and icon pictures are also
 * supplied here.
 */
#include "zeftaskdialog.h"

#include "zefdrawing.h"
#include "zefmessageform.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <algorithm>
#include <memory>

namespace zef {

// The enum value is the index into the table and is not range-checked, so the rows must follow the
// order of the enumerators and each enumerator needs one. The table is static, so the returned
// reference stays valid.
const TzefButtonInfo &CommonButtonInfo(TzefCommonButton AButton)
{
  static const TzefButtonInfo table[] = {
      {QStringLiteral("Ok"), 75, mr::mrOk},
      {QStringLiteral("Mind"), 75, mr::mrAll},
      {QStringLiteral("Igen"), 75, mr::mrYes},
      {QStringLiteral("Igen mindre"), 75, mr::mrYesToAll},
      {QStringLiteral("Nem"), 75, mr::mrNo},
      {QStringLiteral("Nem mindenre"), 75, mr::mrNoToAll},
      {QStringLiteral("Mégsem"), 75, mr::mrCancel},
      {QStringLiteral("Megszakít"), 75, mr::mrAbort},
      {QStringLiteral("Újra"), 75, mr::mrRetry},
      {QStringLiteral("Figyelmen kívűl hagy"), 120, mr::mrIgnore},
      {QStringLiteral("Bezár"), 75, mr::mrClose},
  };
  return table[unsigned(AButton)];
}

QString TaskDialogCollapsedText()
{
  return QStringLiteral("Részletek");
}

QString TaskDialogExpandedText()
{
  return QStringLiteral("Részletek elrejtése");
}

namespace {

// The program's own shield picture, drawn rather than shipped as a bitmap.
QPixmap shieldPixmap(int ASize)
{
  QPixmap pm(ASize, ASize);
  // A new QPixmap has undefined content, so it is cleared before the antialiased edges are drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = ASize;
  QPainterPath path;
  // All points are fractions of the size, so the shape scales. At 32 pixels the tip is at (16,
  // 1.6), the right shoulder at (28.8, 6.4) and the bottom at (16, 30.4).
  path.moveTo(s / 2, s * 0.05);
  path.lineTo(s * 0.9, s * 0.2);
  path.cubicTo(s * 0.9, s * 0.6, s * 0.7, s * 0.85, s / 2, s * 0.95);
  path.cubicTo(s * 0.3, s * 0.85, s * 0.1, s * 0.6, s * 0.1, s * 0.2);
  path.closeSubpath();
  p.fillPath(path, QColor(0, 83, 196));
  p.fillRect(QRectF(s * 0.5, s * 0.12, s * 0.38, s * 0.4), QColor(255, 200, 0));
  return pm;
}

} // namespace

// tdiNone gives a null pixmap without any size, whereas tdiBlank gives a transparent one that
// still measures ASize by ASize. The standard pictures come from the current application style,
// and QIcon may return them smaller than asked, though not larger.
QPixmap TaskDialogIconPixmap(TzefTaskDialogIcon AIcon, int ASize)
{
  QStyle *style = QApplication::style();
  switch (AIcon) {
  case TzefTaskDialogIcon::tdiNone: return QPixmap();
  case TzefTaskDialogIcon::tdiBlank: {
    QPixmap pm(ASize, ASize);
    pm.fill(Qt::transparent);
    return pm;
  }
  case TzefTaskDialogIcon::tdiWarning: return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(ASize, ASize);
  case TzefTaskDialogIcon::tdiQuestion: return style->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(ASize, ASize);
  case TzefTaskDialogIcon::tdiError: return style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(ASize, ASize);
  case TzefTaskDialogIcon::tdiInformation:
    return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(ASize, ASize);
  case TzefTaskDialogIcon::tdiShield: return shieldPixmap(ASize);
  }
  return QPixmap();
}

// ---- appearance

namespace {

// Holds the shared appearances in order of creation, without owning them; the constructor adds an
// entry and the destructor removes it.
std::vector<TzefTaskDialogAppearance *> &sharedAppearances()
{
  static std::vector<TzefTaskDialogAppearance *> list;
  return list;
}

// Starts from the application font, so the family follows the program and only size, weight and
// colour are set here.
TzefTaskFont makeFont(int APointSize, const QColor &AColor, bool ABold)
{
  TzefTaskFont f;
  f.Font = QApplication::font();
  f.Font.setPointSize(APointSize);
  f.Font.setBold(ABold);
  f.Color = AColor;
  return f;
}

// The event works on a copy, so its change affects this read only and not the stored colour.
QColor withEvent(QColor AColor, const TzefTaskColorEvent &AEvent)
{
  if (AEvent)
    AEvent(AColor);
  return AColor;
}

} // namespace

TzefTaskDialogAppearance::TzefTaskDialogAppearance(QObject *AOwner) : QObject(AOwner)
{
  setObjectName(QStringLiteral("Appearance"));
  HeaderFont = makeFont(14, Qt::white, true);
  InstructionFont = makeFont(10, QColor(0, 83, 196), true);
  FooterFont = makeFont(8, Qt::black, false);
  FooterColor = DarkenColor(QApplication::palette().color(QPalette::Button), 10);
  // An appearance with no owner, or with one that is not a dialog, becomes shared outside design
  // mode. The cast already works while the dialog's constructor is creating its own appearance,
  // because the dialog's QObject base is complete by then.
  if (!dynamic_cast<TzefCustomTaskDialog *>(AOwner) && !IsDesigning()) {
    FShared = true;
    sharedAppearances().push_back(this);
  }
}

TzefTaskDialogAppearance::~TzefTaskDialogAppearance()
{
  if (FShared) {
    auto &list = sharedAppearances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

TzefTaskDialogAppearance *TzefTaskDialogAppearance::SharedAppearance()
{
  const auto &list = sharedAppearances();
  // The latest one created is in force. With A and then B alive it is B, and once B is destroyed A
  // takes over again.
  return list.empty() ? nullptr : list.back();
}

// The getters read the fields of the object returned here, so a shared appearance replaces a
// dialog's own settings, and those of older shared ones too. In design mode each object shows its
// own values.
const TzefTaskDialogAppearance *TzefTaskDialogAppearance::Source() const
{
  const TzefTaskDialogAppearance *shared = SharedAppearance();
  return shared && shared != this && !IsDesigning() ? shared : this;
}

TzefTaskFont TzefTaskDialogAppearance::GetHeaderFont() const { return Source()->HeaderFont; }
TzefTaskFont TzefTaskDialogAppearance::GetInstructionFont() const { return Source()->InstructionFont; }
TzefTaskFont TzefTaskDialogAppearance::GetFooterFont() const { return Source()->FooterFont; }
// The colour may come from the shared appearance, but the event asked is the one set on this
// object. The other colour getters work the same way.
QColor TzefTaskDialogAppearance::GetHeaderColor() const { return withEvent(Source()->HeaderColor, OnGetHeaderColor); }
QColor TzefTaskDialogAppearance::GetInstructionColor() const
{
  return withEvent(Source()->InstructionColor, OnGetInstructionColor);
}
QColor TzefTaskDialogAppearance::GetFooterColor() const { return withEvent(Source()->FooterColor, OnGetFooterColor); }
QColor TzefTaskDialogAppearance::HeaderFontColor() const
{
  return withEvent(GetHeaderFont().Color, OnGetHeaderFontColor);
}
QColor TzefTaskDialogAppearance::InstructionFontColor() const
{
  return withEvent(GetInstructionFont().Color, OnGetInstructionFontColor);
}
QColor TzefTaskDialogAppearance::FooterFontColor() const
{
  return withEvent(GetFooterFont().Color, OnGetFooterFontColor);
}

// ---- contents

void TzefTaskContent::SetContentPropertiesClass(const TzefContentPropertiesClass &AClass)
{
  // An invalid class, which is also what an unknown name in SetContentPropertiesClassName leads
  // to, removes the current properties.
  if (!AClass.IsValid()) {
    FProperties.reset();
    return;
  }
  // Choosing the same kind again keeps the existing object and the values in it.
  if (FProperties && QString::fromLatin1(FProperties->ClassName()).compare(AClass.ClassName, Qt::CaseInsensitive) == 0)
    return;
  // A change of kind destroys the old properties with their values, so pointers to them must not
  // be used afterwards. Controls of an open dialog hold such pointers.
  FProperties = AClass.CreateProperties(this);
}

QString TzefTaskContent::ContentPropertiesClassName() const
{
  return FProperties ? QString::fromLatin1(FProperties->ClassName()) : QString();
}

void TzefTaskContent::SetContentPropertiesClassName(const QString &AName)
{
  SetContentPropertiesClass(FindContentPropertiesClass(AName));
}

TzefTaskContent &TzefTaskContents::Add()
{
  // Each content is allocated on its own, so references returned earlier stay valid while the list
  // grows.
  FItems.push_back(std::make_unique<TzefTaskContent>(FDialog));
  return *FItems.back();
}

void TzefTaskContents::Delete(int AIndex)
{
  // AIndex must be a valid position, as it is not checked; the content is destroyed with its
  // properties.
  FItems.erase(FItems.begin() + AIndex);
}

// Ignores letter case and returns the first match, so a later content with the same name is not
// reachable this way.
TzefTaskContent *TzefTaskContents::ByName(const QString &AName) const
{
  for (const auto &c : FItems)
    if (c->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

// ---- dialog

TzefCustomTaskDialog::TzefCustomTaskDialog(QObject *AOwner)
    : QObject(AOwner), FContents(this), FAppearance(new TzefTaskDialogAppearance(this))
{
}

TzefCustomTaskDialog::~TzefCustomTaskDialog()
{
  FContents.Clear(); // contents refer to the dialog: gone before it
}

QString TzefCustomTaskDialog::CollapsedControlText() const
{
  return FCollapsedControlText.isEmpty() ? TaskDialogCollapsedText() : FCollapsedControlText;
}

void TzefCustomTaskDialog::SetCollapsedControlText(const QString &AValue)
{
  // The default text is stored as empty, and empty reads back as the default, so a blank caption
  // cannot be set. The expanded text follows the same rule.
  FCollapsedControlText = AValue == TaskDialogCollapsedText() ? QString() : AValue;
}

QString TzefCustomTaskDialog::ExpandedControlText() const
{
  return FExpandedControlText.isEmpty() ? TaskDialogExpandedText() : FExpandedControlText;
}

void TzefCustomTaskDialog::SetExpandedControlText(const QString &AValue)
{
  FExpandedControlText = AValue == TaskDialogExpandedText() ? QString() : AValue;
}

// Meaningful only while Execute runs; at other times there is no form and the result is 0.
int TzefCustomTaskDialog::ModalResult() const
{
  return FDialogForm ? FDialogForm->ModalResult() : 0;
}

int TzefCustomTaskDialog::Execute()
{
  QWidget *owner = nullptr;
  // The form gets an owner window only if the dialog's parent is a widget and ApplicationIsParent
  // is off; otherwise it has none.
  if (!ApplicationIsParent)
    if (auto *w = qobject_cast<QWidget *>(parent()))
      owner = w->window();
  auto form = std::make_unique<TzefMessageForm>(owner);
  // Declared after form, so it is destroyed first: FDialogForm is cleared before the form goes,
  // even if building or running it throws.
  struct TReset
  {
    QPointer<TzefMessageForm> &Ref;
    ~TReset() { Ref = nullptr; }
  } reset{FDialogForm};
  FDialogForm = form.get();
  form->BuildDialog(*this);
  form->exec();
  // Read while the form still exists. After the return ModalResult() gives 0, so callers need the
  // returned value.
  const int result = form->ModalResult();
  return result;
}

void ShowTaskMessage(const QString &AText, const QString &ASecondLine)
{
  TzefTaskDialog dlg;
  dlg.Title = QStringLiteral("Üzenet");
  auto *first = dlg.Contents().Add<TzefTextContentProperties>(QStringLiteral("TEXT1"));
  first->Text = AText;
  if (!ASecondLine.isEmpty()) {
    // The first line turns bold only when a second one follows, making it stand out as a heading.
    first->Font.Font.setBold(true);
    dlg.Contents().Add<TzefTextContentProperties>(QStringLiteral("TEXT2"))->Text = ASecondLine;
  }
  dlg.Execute();
}

} // namespace zef
