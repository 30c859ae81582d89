/*
 * Builds a rich text editor with toolbars and lets it switch between a template and the same
 * template merged with data. FShowMerged tells which one re_BODY shows; while the merged view is
 * on, the template lives in FTemplateHtml and the editor is read-only. Reading the text, testing
 * for changes and saving all go through RTFText, so they see the template in either state.
 * AddMailMergeController supplies the dataset, RequestMailMergeData fills it and refreshes the
 * view, and BulkMailMerge runs one merge per record without touching the shown document.
 */
#include "frame_richcontrol.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The bar owns the new action. Without a hint the button text serves as the tooltip too.
QAction *barAction(QToolBar *ABar, const char *AName, const QString &AText, const QString &AHint = QString())
{
  QAction *a = ABar->addAction(AText);
  a->setObjectName(QString::fromLatin1(AName));
  a->setToolTip(AHint.isEmpty() ? AText : AHint);
  return a;
}

QToolBar *makeBar(QWidget *AParent, const char *AName, const QString &ATitle)
{
  auto *bar = new QToolBar(ATitle, AParent);
  bar->setObjectName(QString::fromLatin1(AName));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A right click on the bar is swallowed here and not handed on to the parent widget for a menu
  // of its own.
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  return bar;
}

// A bar button that opens a menu of commands.
void menuButton(QToolBar *ABar, const char *AName, const QString &AText,
                const QList<std::pair<QString, std::function<void()>>> &AItems)
{
  auto *button = new QToolButton(ABar);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(AText);
  button->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(button);
  // Each connection keeps its own copy of run and has the bar as its context, so it ends when the
  // bar is destroyed.
  for (const auto &[text, run] : AItems)
    QObject::connect(menu->addAction(text), &QAction::triggered, ABar, run);
  button->setMenu(menu);
  ABar->addWidget(button);
}

// Applies a character format to the selection, or to the word under the cursor.
void mergeFormat(QTextEdit *AEdit, const QTextCharFormat &AFormat)
{
  // textCursor returns a copy, so selecting the word below does not change the selection the user
  // sees.
  QTextCursor c = AEdit->textCursor();
  if (!c.hasSelection())
    c.select(QTextCursor::WordUnderCursor);
  // Merging changes only the properties set in AFormat: making a word bold leaves its colour and
  // size alone.
  c.mergeCharFormat(AFormat);
  // Without a selection this also sets the format of the text typed next.
  AEdit->mergeCurrentCharFormat(AFormat);
}

} // namespace

Tframe_RICHCONTROL::Tframe_RICHCONTROL(QWidget *AParent) : QWidget(AParent)
{
  setObjectName(QStringLiteral("frame_RICHCONTROL"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(2);
  re_BODY = new QTextEdit(this);
  re_BODY->setObjectName(QStringLiteral("re_BODY"));
  re_BODY->setAcceptRichText(true);
  // Single line spacing, no space before or after a paragraph.
  re_BODY->document()->setDefaultStyleSheet(QStringLiteral("p { margin-top: 0px; margin-bottom: 0px; }"));
  // The bars connect straight to slots of re_BODY, so the editor must exist before they are built.
  BuildBars();
  root->addWidget(bar_COMMON);
  root->addWidget(bar_FONT);
  root->addWidget(bar_PARAGRAPH);
  root->addWidget(bar_MAILMERGE);
  root->addWidget(re_BODY, 1);
  // The merge bar stays hidden until AddMailMergeController brings a dataset.
  bar_MAILMERGE->setVisible(false);
  // Text put in by the merged view is not an edit of the template, so it is not reported.
  connect(re_BODY, &QTextEdit::textChanged, this, [this] {
    if (!FShowMerged)
      emit TemplateChanged();
  });
  // Even an empty editor gives a whole HTML document from toHtml. Recording it as the loaded state
  // makes RTFText return FLoadedText for an untouched editor, and Modified starts out false.
  FLoadedHtml = re_BODY->toHtml();
  FSourceRTF = RTFText();
}

Tframe_RICHCONTROL::~Tframe_RICHCONTROL() = default;

void Tframe_RICHCONTROL::BuildBars()
{
  bar_COMMON = makeBar(this, "bar_COMMON", QStringLiteral("Common"));
  a_RE_NEW = barAction(bar_COMMON, "a_RE_NEW", QStringLiteral("Új"), QStringLiteral("Új dokumentum"));
  connect(a_RE_NEW, &QAction::triggered, this, [this] { re_BODY->clear(); });
  a_RE_OPEN = barAction(bar_COMMON, "a_RE_OPEN", QStringLiteral("Megnyitás"));
  connect(a_RE_OPEN, &QAction::triggered, this, [this] { LoadFile(); });
  a_RE_SAVE = barAction(bar_COMMON, "a_RE_SAVE", QStringLiteral("Mentés"));
  connect(a_RE_SAVE, &QAction::triggered, this, [this] { SaveFile(false); });
  a_RE_SAVEAS = barAction(bar_COMMON, "a_RE_SAVEAS", QStringLiteral("Mentés másként"));
  connect(a_RE_SAVEAS, &QAction::triggered, this, [this] { SaveFile(true); });
  bar_COMMON->addSeparator();
  connect(barAction(bar_COMMON, "a_RE_PASTE", QStringLiteral("Beillesztés")), &QAction::triggered, re_BODY, &QTextEdit::paste);
  connect(barAction(bar_COMMON, "a_RE_CUT", QStringLiteral("Kivágás")), &QAction::triggered, re_BODY, &QTextEdit::cut);
  connect(barAction(bar_COMMON, "a_RE_COPY", QStringLiteral("Másolás")), &QAction::triggered, re_BODY, &QTextEdit::copy);
  connect(barAction(bar_COMMON, "a_RE_SELECTALL", QStringLiteral("Mindent kijelöl")), &QAction::triggered, re_BODY,
          &QTextEdit::selectAll);

  bar_FONT = makeBar(this, "bar_FONT", QStringLiteral("Font"));
  auto *font = new QFontComboBox(bar_FONT);
  font->setObjectName(QStringLiteral("cb_FONTNAME"));
  bar_FONT->addWidget(font);
  connect(font, &QFontComboBox::currentFontChanged, this, [this](const QFont &AFont) {
    QTextCharFormat f;
    f.setFontFamilies({AFont.family()});
    mergeFormat(re_BODY, f);
  });
  auto *size = new QComboBox(bar_FONT);
  size->setObjectName(QStringLiteral("cb_FONTSIZE"));
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
    size->addItem(QString::number(s), s);
  size->setCurrentText(QStringLiteral("10"));
  bar_FONT->addWidget(size);
  // The activated signal comes from user choices only, so presetting "10" above formats nothing.
  connect(size, &QComboBox::activated, this, [this, size](int AIndex) {
    QTextCharFormat f;
    f.setFontPointSize(size->itemData(AIndex).toInt());
    mergeFormat(re_BODY, f);
  });
  const auto grow = [this](int ADelta) {
    QTextCharFormat f;
    // The size is 0 when the text has none of its own; the editor's font size is then the starting
    // point. With a 9 point editor font, one step up gives 10. The result never goes below 4, so a
    // step down from 4 stays at 4.
    const qreal now = re_BODY->currentCharFormat().fontPointSize();
    f.setFontPointSize(qMax<qreal>(4, (now > 0 ? now : re_BODY->font().pointSizeF()) + ADelta));
    mergeFormat(re_BODY, f);
  };
  connect(barAction(bar_FONT, "a_RE_GROWFONT", QStringLiteral("A+"), QStringLiteral("Betűméret növelése")),
          &QAction::triggered, this, [grow] { grow(1); });
  connect(barAction(bar_FONT, "a_RE_SHRINKFONT", QStringLiteral("A-"), QStringLiteral("Betűméret csökkentése")),
          &QAction::triggered, this, [grow] { grow(-1); });
  menuButton(bar_FONT, "btn_CHANGECASE", QStringLiteral("Kis- és nagybetűk"),
             {{QStringLiteral("NAGYBETŰS"), [this] { ChangeCase(0); }},
              {QStringLiteral("kisbetűs"), [this] { ChangeCase(1); }},
              {QStringLiteral("kIS/nAGYBETŰ cSERE"), [this] { ChangeCase(2); }}});
  // ASet writes a single property into an empty format, so switching one style leaves the others
  // as they are. The triggered signal carries the state after the click, which is the state to
  // apply.
  const auto toggle = [this](const char *AName, const QString &AText, const QString &AHint,
                             std::function<void(QTextCharFormat &, bool)> ASet) {
    QAction *a = barAction(bar_FONT, AName, AText, AHint);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, ASet](bool AOn) {
      QTextCharFormat f;
      ASet(f, AOn);
      mergeFormat(re_BODY, f);
    });
    return a;
  };
  toggle("a_RE_BOLD", QStringLiteral("F"), QStringLiteral("Félkövér"),
         [](QTextCharFormat &f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  toggle("a_RE_ITALIC", QStringLiteral("D"), QStringLiteral("Dőlt"), [](QTextCharFormat &f, bool on) { f.setFontItalic(on); });
  toggle("a_RE_UNDERLINE", QStringLiteral("A"), QStringLiteral("Aláhúzás"),
         [](QTextCharFormat &f, bool on) { f.setFontUnderline(on); });
  toggle("a_RE_STRIKEOUT", QStringLiteral("Áth."), QStringLiteral("Áthúzott"),
         [](QTextCharFormat &f, bool on) { f.setFontStrikeOut(on); });
  // Subscript and superscript are values of the same property, so applying one to a text replaces
  // the other.
  toggle("a_RE_SUBSCRIPT", QStringLiteral("X₂"), QStringLiteral("Alsó index"), [](QTextCharFormat &f, bool on) {
    f.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
  });
  toggle("a_RE_SUPERSCRIPT", QStringLiteral("X²"), QStringLiteral("Felső index"), [](QTextCharFormat &f, bool on) {
    f.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
  });
  connect(barAction(bar_FONT, "a_RE_HIGHLIGHT", QStringLiteral("Kiemelés"), QStringLiteral("Szövegkiemelő szín")),
          &QAction::triggered, this, [this] {
            // Cancelling the dialog returns an invalid colour, and the text is then left
            // unchanged.
            const QColor c = QColorDialog::getColor(Qt::yellow, this);
            if (!c.isValid())
              return;
            QTextCharFormat f;
            f.setBackground(c);
            mergeFormat(re_BODY, f);
          });
  connect(barAction(bar_FONT, "a_RE_FONTCOLOR", QStringLiteral("Szín"), QStringLiteral("Betűszín")), &QAction::triggered,
          this, [this] {
            const QColor c = QColorDialog::getColor(re_BODY->textColor(), this);
            if (!c.isValid())
              return;
            QTextCharFormat f;
            f.setForeground(c);
            mergeFormat(re_BODY, f);
          });

  bar_PARAGRAPH = makeBar(this, "bar_PARAGRAPH", QStringLiteral("Paragraph"));
  const auto list = [this](const char *AName, const QString &AText, QTextListFormat::Style AStyle) {
    connect(barAction(bar_PARAGRAPH, AName, AText), &QAction::triggered, this, [this, AStyle] {
      QTextCursor c = re_BODY->textCursor();
      QTextListFormat f;
      f.setStyle(AStyle);
      c.createList(f);
    });
  };
  list("a_RE_BULLETS", QStringLiteral("Felsorolás"), QTextListFormat::ListDisc);
  list("a_RE_NUMBERING", QStringLiteral("Számozás"), QTextListFormat::ListDecimal);
  list("a_RE_MULTILEVEL", QStringLiteral("Többszintű lista"), QTextListFormat::ListLowerAlpha);
  // Starts from the existing block format, so alignment and line height of the paragraph survive.
  // The level stops at 0: decreasing an unindented paragraph changes nothing.
  const auto indent = [this](int ADelta) {
    QTextCursor c = re_BODY->textCursor();
    QTextBlockFormat f = c.blockFormat();
    f.setIndent(qMax(0, f.indent() + ADelta));
    c.setBlockFormat(f);
  };
  connect(barAction(bar_PARAGRAPH, "a_RE_INDENTDEC", QStringLiteral("<<"), QStringLiteral("Behúzás csökkentése")),
          &QAction::triggered, this, [indent] { indent(-1); });
  connect(barAction(bar_PARAGRAPH, "a_RE_INDENTINC", QStringLiteral(">>"), QStringLiteral("Behúzás növelése")),
          &QAction::triggered, this, [indent] { indent(1); });
  QAction *ws = barAction(bar_PARAGRAPH, "a_RE_SHOWWHITESPACE", QStringLiteral("¶"), QStringLiteral("Rejtett karakterek"));
  ws->setCheckable(true);
  connect(ws, &QAction::toggled, this, [this](bool AOn) {
    QTextOption o = re_BODY->document()->defaultTextOption();
    // Only the two display flags are added or removed; other text options stay as set.
    o.setFlags(AOn ? (o.flags() | QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators)
                   : (o.flags() & ~(QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators)));
    re_BODY->document()->setDefaultTextOption(o);
  });
  const auto align = [this](const char *AName, const QString &AText, const QString &AHint, Qt::Alignment AAlign) {
    connect(barAction(bar_PARAGRAPH, AName, AText, AHint), &QAction::triggered, this,
            [this, AAlign] { re_BODY->setAlignment(AAlign); });
  };
  // AlignAbsolute keeps left as left and right as right in right-to-left text too, where Qt would
  // otherwise swap them.
  align("a_RE_ALIGNLEFT", QStringLiteral("Balra"), QStringLiteral("Balra igazítás"), Qt::AlignLeft | Qt::AlignAbsolute);
  align("a_RE_ALIGNCENTER", QStringLiteral("Középre"), QStringLiteral("Középre igazítás"), Qt::AlignHCenter);
  align("a_RE_ALIGNRIGHT", QStringLiteral("Jobbra"), QStringLiteral("Jobbra igazítás"), Qt::AlignRight | Qt::AlignAbsolute);
  align("a_RE_ALIGNJUSTIFY", QStringLiteral("Sorkizárt"), QStringLiteral("Sorkizárás"), Qt::AlignJustify);
  menuButton(bar_PARAGRAPH, "btn_LINESPACING", QStringLiteral("Sor- és bekezdésköz"),
             {{QStringLiteral("1,0"), [this] { SetLineSpacing(100); }},
              {QStringLiteral("1,5"), [this] { SetLineSpacing(150); }},
              {QStringLiteral("2,0"), [this] { SetLineSpacing(200); }}});

  bar_MAILMERGE = makeBar(this, "bar_MAILMERGE", QStringLiteral("Mail Merge"));
  auto *insert = new QToolButton(bar_MAILMERGE);
  insert->setObjectName(QStringLiteral("btn_RE_MM_INSERTFIELD"));
  insert->setPopupMode(QToolButton::InstantPopup);
  // The button takes its text from this action and opens the action's menu at a click. The menu is
  // empty here; BuildFieldMenu fills it once there is a dataset.
  a_RE_MM_INSERTFIELD = new QAction(QStringLiteral("Adatmező beszúrása"), this);
  a_RE_MM_INSERTFIELD->setObjectName(QStringLiteral("a_RE_MM_INSERTFIELD"));
  FFieldMenu = new QMenu(insert);
  a_RE_MM_INSERTFIELD->setMenu(FFieldMenu);
  insert->setDefaultAction(a_RE_MM_INSERTFIELD);
  bar_MAILMERGE->addWidget(insert);
  a_RE_MM_SHOWALLFILDSCODE = barAction(bar_MAILMERGE, "a_RE_MM_SHOWALLFILDSCODE", QStringLiteral("Mezőkódok"),
                                       QStringLiteral("Minden mezőkód megjelenítése"));
  connect(a_RE_MM_SHOWALLFILDSCODE, &QAction::triggered, this, [this] { SetShowMergedData(false); });
  a_RE_MM_SHOWALLFIELDSRESULT = barAction(bar_MAILMERGE, "a_RE_MM_SHOWALLFIELDSRESULT", QStringLiteral("Mezőértékek"),
                                          QStringLiteral("Minden mezőérték megjelenítése"));
  connect(a_RE_MM_SHOWALLFIELDSRESULT, &QAction::triggered, this, [this] { SetShowMergedData(true); });
  a_RE_MM_SHOWMERGEDDATA = barAction(bar_MAILMERGE, "a_RE_MM_SHOWMERGEDDATA", QStringLiteral("Végeredmény megtekintése"),
                                     QStringLiteral("Végeredmény megtekintése"));
  a_RE_MM_SHOWMERGEDDATA->setCheckable(true);
  // The triggered signal is not raised by setChecked, so SetShowMergedData can correct the check
  // mark without being called again.
  connect(a_RE_MM_SHOWMERGEDDATA, &QAction::triggered, this, [this](bool AOn) { SetShowMergedData(AOn); });
}

// Makes the insert menu anew from the current dataset. Without a dataset the menu is just emptied,
// so no entry of an earlier one remains.
void Tframe_RICHCONTROL::BuildFieldMenu()
{
  FFieldMenu->clear();
  if (!FMailMergeDataSet)
    return;
  for (int i = 0; i < FMailMergeDataSet->FieldCount(); ++i) {
    const zef::TzefField &f = FMailMergeDataSet->Fields(i);
    const QString name = f.FieldName();
    QAction *a = FFieldMenu->addAction(f.DisplayLabel() + QStringLiteral(" (") + name + u')');
    a->setObjectName(QStringLiteral("a_FIELD_") + name);
    // The name is captured by value, so the entry does not depend on the field object after the
    // menu is built.
    connect(a, &QAction::triggered, this, [this, name] {
      // The merged view is thrown away on switching back, so a mark inserted there would be lost.
      // The template is restored first and the cursor is taken from it afterwards.
      if (FShowMerged)
        SetShowMergedData(false);
      re_BODY->textCursor().insertText(TMailMerge::FieldMark(name));
      re_BODY->setFocus();
    });
  }
}

QString Tframe_RICHCONTROL::CurrentHtml() const
{
  return FShowMerged ? FTemplateHtml : re_BODY->toHtml();
}

// The editor rewrites whatever it loads, so its HTML differs from the source even without an edit.
// As long as the HTML equals the snapshot taken at loading, the original string is returned: a
// loaded "Hello" comes back as "Hello", not as a full HTML document. After an edit the editor's
// HTML is returned.
QString Tframe_RICHCONTROL::RTFText() const
{
  const QString html = CurrentHtml();
  return html == FLoadedHtml ? FLoadedText : html;
}

void Tframe_RICHCONTROL::SetRTFText(const QString &AText, bool AKeepSource)
{
  // The merged state is remembered and switched off by hand, since the old template need not be
  // restored. SetShowMergedData further down then sees a real change and takes the new text as its
  // template.
  const bool merged = FShowMerged;
  FShowMerged = false;
  re_BODY->setReadOnly(false);
  {
    // Loading raises textChanged, which would be passed on as TemplateChanged; it is blocked so
    // that listeners get the one signal at the end, when all fields are consistent.
    const QSignalBlocker block(re_BODY);
    if (Qt::mightBeRichText(AText) || AText.isEmpty())
      re_BODY->setHtml(AText);
    else
      re_BODY->setPlainText(AText);
  }
  FLoadedText = AText;
  // Must be read after the text is in the editor and before the merged view returns, since it has
  // to match what CurrentHtml gives for the untouched template.
  FLoadedHtml = re_BODY->toHtml();
  // With AKeepSource the earlier baseline stays, so Modified compares the new text with the old
  // source and can report a change at once.
  if (!AKeepSource)
    FSourceRTF = AText;
  if (merged)
    SetShowMergedData(true);
  emit TemplateChanged();
}

// Compares texts and not an edit flag, so content that is brought back to its source counts as
// unmodified again.
bool Tframe_RICHCONTROL::Modified() const
{
  return RTFText() != FSourceRTF;
}

// An image counts as content even without text. In the merged view the template is judged in a
// temporary document, so merged values do not make an empty template look filled.
bool Tframe_RICHCONTROL::IsEmpty() const
{
  if (!FShowMerged)
    return re_BODY->document()->toPlainText().trimmed().isEmpty() && !re_BODY->toHtml().contains(QLatin1String("<img"));
  QTextDocument doc;
  doc.setHtml(FTemplateHtml);
  return doc.toPlainText().trimmed().isEmpty() && !FTemplateHtml.contains(QLatin1String("<img"));
}

void Tframe_RICHCONTROL::ClearModifiedFlag()
{
  // Makes the present text the new baseline without touching the editor or the loaded snapshot.
  FSourceRTF = RTFText();
}

// Passing null detaches the merge: the dataset is dropped, the bar hidden and the field menu
// emptied. The dataset is replaced before BuildFieldMenu, which reads it.
void Tframe_RICHCONTROL::AddMailMergeController(IMailMergeController *AController)
{
  FMailMergeController = AController;
  FMailMergeDataSet = AController ? AController->CreateMailMergeDataSet() : nullptr;
  bar_MAILMERGE->setVisible(FMailMergeDataSet != nullptr);
  BuildFieldMenu();
  // The merged view cannot go on without a dataset, so the template is put back into the editor.
  if (!FMailMergeDataSet && FShowMerged)
    SetShowMergedData(false);
}

// Does nothing without both dataset and controller. The refresh afterwards has an effect only
// while the merged view is on; otherwise the data just wait for it.
void Tframe_RICHCONTROL::RequestMailMergeData()
{
  if (!FMailMergeDataSet || !FMailMergeController)
    return;
  WithEmptyMergeData([this](zef::TzefDataSet &ADataSet) { FMailMergeController->FillMailMergeData(ADataSet); });
  RefreshMergedView();
}

// Closes and reopens the dataset before AFill runs. The dataset must exist; the callers check
// this. EnableControls is called on the normal and the failing path alike, so the controls do not
// stay disabled, and an error from AFill goes on to the caller.
void Tframe_RICHCONTROL::WithEmptyMergeData(const std::function<void(zef::TzefDataSet &)> &AFill)
{
  zef::TzefDataSet &ds = *FMailMergeDataSet;
  ds.DisableControls();
  try {
    if (ds.Active())
      ds.Close();
    ds.Open();
    AFill(ds);
  } catch (...) {
    ds.EnableControls();
    throw;
  }
  ds.EnableControls();
}

void Tframe_RICHCONTROL::SetShowMergedData(bool AOn)
{
  // Without a dataset a request to switch on is turned into a request to switch off.
  if (AOn && !FMailMergeDataSet)
    AOn = false;
  // A click flips the check mark before this runs. If the state does not change, as when there is
  // no dataset, the mark still has to be set back.
  if (AOn == FShowMerged) {
    a_RE_MM_SHOWMERGEDDATA->setChecked(AOn);
    return;
  }
  if (AOn) {
    // The order matters: the template is saved before the merge overwrites the editor, and the
    // flag is set before RefreshMergedView, which returns at once while it is false.
    FTemplateHtml = re_BODY->toHtml();
    FShowMerged = true;
    RefreshMergedView();
  } else {
    FShowMerged = false;
    // FShowMerged is already false here, so without the block restoring the template would be
    // reported as an edit.
    const QSignalBlocker block(re_BODY);
    re_BODY->setHtml(FTemplateHtml);
    re_BODY->setReadOnly(false);
  }
  a_RE_MM_SHOWMERGEDDATA->setChecked(AOn);
  // Formatting works on the template only; the common and merge bars stay enabled.
  for (QToolBar *bar : {bar_FONT, bar_PARAGRAPH})
    bar->setEnabled(!AOn);
}

// Merges from the saved template and not from the shown text, whose field marks are already
// replaced. It can therefore run again after each change of data.
void Tframe_RICHCONTROL::RefreshMergedView()
{
  if (!FShowMerged || !FMailMergeDataSet)
    return;
  const QSignalBlocker block(re_BODY);
  re_BODY->setHtml(TMailMerge::Merge(FTemplateHtml, *FMailMergeDataSet, TMailMergeFormat::mfHtml));
  re_BODY->setReadOnly(true);
}

// For each index ASetupProc fills the dataset and may supply a template or stop the run; the
// merged text then goes to AResultProc, which may stop it too. With ACount 3 and a stop in the
// setup of index 1, only index 0 delivers a result. Without a dataset ASetupProc is not called and
// the source text is delivered unmerged.
void Tframe_RICHCONTROL::BulkMailMerge(int ACount, int /*ACurrentIndex*/, TMailMergeFormat ADocumentFormat,
                                       const TMailMergeSetupProc &ASetupProc, const TMailMergeResultProc &AResultProc)
{
  if (ACount <= 0)
    return;
  // The merge works on the template text alone; the document shown is left as it is.
  const QString source = RTFText();
  // The run leaves the last record in the dataset. The destructor refills it from the controller
  // on every way out: the normal end, a stop or an exception.
  struct TRestore
  {
    Tframe_RICHCONTROL *Frame;
    ~TRestore()
    {
      // An exception leaving a destructor would end the program, so it is held back here.
      try {
        Frame->RequestMailMergeData();
      } catch (...) {
        // the merge's own error is the one that goes on
      }
    }
  } restore{this};
  for (int i = 0; i < ACount; ++i) {
    bool abort = false;
    QString tpl;
    // The dataset is emptied for each record, so values of the one before do not carry over.
    if (FMailMergeDataSet)
      WithEmptyMergeData([&](zef::TzefDataSet &ADataSet) { ASetupProc(i, ADataSet, tpl, abort); });
    if (abort)
      break;
    // An empty template from the setup means the editor's own text, so each record may choose for
    // itself.
    const QString text = tpl.isEmpty() ? source : tpl;
    QString merged = FMailMergeDataSet ? TMailMerge::Merge(text, *FMailMergeDataSet, ADocumentFormat) : text;
    // For plain text output HTML is reduced to its text: "<p>Hi</p>" becomes "Hi". Text without
    // markup skips this, since reading it as HTML would collapse its line breaks.
    if (ADocumentFormat == TMailMergeFormat::mfPlainText && Qt::mightBeRichText(merged)) {
      QTextDocument doc;
      doc.setHtml(merged);
      merged = doc.toPlainText();
    }
    AResultProc(i, merged, abort);
    if (abort)
      break;
  }
}

// Works on the selection or, without one, on the word under the cursor. Mode 0 gives upper case, 1
// lower case, and any other number swaps: "Ab1" becomes "aB1", as a digit has no other case.
void Tframe_RICHCONTROL::ChangeCase(int AMode)
{
  QTextCursor c = re_BODY->textCursor();
  if (!c.hasSelection())
    c.select(QTextCursor::WordUnderCursor);
  const QString text = c.selectedText();
  QString out;
  if (AMode == 0)
    out = text.toUpper();
  else if (AMode == 1)
    out = text.toLower();
  else
    for (QChar ch : text)
      out += ch.isUpper() ? ch.toLower() : ch.toUpper();
  // Read before the insert replaces the selection, so the new text can be given this format.
  const QTextCharFormat format = c.charFormat();
  c.insertText(out, format);
}

void Tframe_RICHCONTROL::SetLineSpacing(int APercent)
{
  QTextCursor c = re_BODY->textCursor();
  QTextBlockFormat f = c.blockFormat();
  // The value is a percentage of the normal line height: 150 means one and a half lines. The rest
  // of the paragraph's format is kept.
  f.setLineHeight(APercent, QTextBlockFormat::ProportionalHeight);
  c.setBlockFormat(f);
}

// A loaded file counts as an edit: the baseline of Modified is left alone, so the text is compared
// with what was set before.
void Tframe_RICHCONTROL::LoadFile()
{
  QString name = FFileName;
  if (!zef::OpenFileDialog(false, name, QStringLiteral("HTML dokumentum (*.html *.htm);;Szöveg (*.txt)")))
    return;
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) {
    zef::ShowMessageOK(QStringLiteral("A fájl nem nyitható meg: ") + name, zef::TzefDialogKind::dkError);
    return;
  }
  const QString text = QString::fromUtf8(f.readAll());
  // Covers both the return to the template and the loading, so listeners get only the signal sent
  // at the end.
  const QSignalBlocker block(re_BODY);
  // The merged view must be left first; otherwise the file would land in the read-only view and
  // the old template would stay in use.
  SetShowMergedData(false);
  if (Qt::mightBeRichText(text))
    re_BODY->setHtml(text);
  else
    re_BODY->setPlainText(text);
  // Set only after a successful read; from then on a plain save goes to this file without asking.
  FFileName = name;
  emit TemplateChanged();
}

// Asks for a name when AAsk is set or no file is known yet. The template is written even while
// merged data are shown, and an untouched text goes out exactly as it was set. Saving to a file
// does not move the baseline of Modified.
void Tframe_RICHCONTROL::SaveFile(bool AAsk)
{
  QString name = FFileName;
  if ((AAsk || name.isEmpty()) &&
      !zef::SaveFileDialog(false, name, QStringLiteral("html"), QStringLiteral("HTML dokumentum (*.html *.htm)")))
    return;
  QFile f(name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(RTFText().toUtf8()) < 0) {
    zef::ShowMessageOK(QStringLiteral("A fájl nem írható: ") + name, zef::TzefDialogKind::dkError);
    return;
  }
  // A failed write returns earlier, so the former file name stays in force.
  FFileName = name;
}
