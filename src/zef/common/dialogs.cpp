/*
 * Builds and runs the modal message dialogs and the file and folder choosers. The message helpers
 * narrow down to ShowDialogForm, which creates a form, runs it through ExecuteDialogForm and
 * destroys it once the answer is known. The file choosers all end in runFileDialog, and a path
 * argument is overwritten only after the user accepts. The formatted variants expand their text
 * before any dialog exists, so a bad format raises EConvertError without showing anything. Button
 * widths are kept in a process-wide cache without a lock, which relies on calls coming from the
 * user-interface thread.
 */
#include "dialogs.h"

#include "sysutils.h"
#include "zefdialogform.h"
#include "zefexception.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <array>

namespace zef {

namespace {

// "-1234567.50" with the given separators: "-1 234 567,50".
QString groupDigits(const QString &plain, QChar decimalSeparator, QChar thousandSeparator)
{
  // The sign is taken off first so that it does not count as a digit; otherwise "-123" would be
  // grouped as "-" and "123" with a separator between them.
  const bool negative = plain.startsWith(u'-');
  const QString body = negative ? plain.mid(1) : plain;
  const qsizetype dot = body.indexOf(u'.');
  QString whole = dot < 0 ? body : body.left(dot);
  const QString fraction = dot < 0 ? QString() : body.mid(dot + 1);
  if (!thousandSeparator.isNull())
    for (qsizetype pos = whole.size() - 3; pos > 0; pos -= 3)
      whole.insert(pos, thousandSeparator);
  QString r = negative ? u'-' + whole : whole;
  if (!fraction.isEmpty())
    r += decimalSeparator + fraction;
  return r;
}

// The run-time format rules: %[index:][-][width][.precision]type with the types
// d u x s f n m e g p and "*" for a width or precision taken from the arguments.
QString formatText(const QString &fmt, const QList<Variant> &args)
{
  // Raises and so does not return; the code after each call relies on that, for example when it
  // indexes args right after a bounds check.
  auto fail = [&fmt]() -> void {
    ZEF_RAISE(EConvertError, QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
  };
  const TFormatSettings &fs = FormatSettings();
  QString out;
  // Position of the next argument. An explicit index moves it and later specifiers go on from
  // there, so "%0:s %0:s %s" uses arguments 0, 0 and 1.
  qsizetype argIndex = 0;
  qsizetype i = 0;
  const qsizetype n = fmt.size();
  auto readNumber = [&](int &value) -> bool {
    if (i < n && fmt[i] == u'*') {
      ++i;
      if (argIndex >= args.size() || !args[argIndex].IsOrdinal())
        fail();
      value = args[argIndex++].AsInteger();
      return true;
    }
    const qsizetype start = i;
    while (i < n && fmt[i].isDigit())
      ++i;
    // No digits means the number is absent, which is different from a written 0; the caller then
    // puts in its own default.
    if (i == start)
      return false;
    value = fmt.mid(start, i - start).toInt();
    return true;
  };
  while (i < n) {
    const QChar c = fmt[i++];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (i < n && fmt[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // A leading number is an argument index only when a colon follows. In "%8d" the 8 is read
    // here, no colon is found, and i goes back so that the 8 is read again as the width.
    int number = 0;
    const qsizetype save = i;
    if (readNumber(number) && i < n && fmt[i] == u':') {
      argIndex = number;
      ++i;
    } else {
      i = save;
    }
    bool left = false;
    if (i < n && fmt[i] == u'-') {
      left = true;
      ++i;
    }
    int width = -1, precision = -1;
    if (!readNumber(width))
      width = -1;
    // A dot with no number after it means precision 0, whereas no dot at all leaves -1, which lets
    // each type use its own default.
    if (i < n && fmt[i] == u'.') {
      ++i;
      if (!readNumber(precision))
        precision = 0;
    }
    // The text ended inside a specifier, as in "100 %"; a literal percent sign must be written
    // twice.
    if (i >= n)
      fail();
    // Type letters are accepted in either case, so "%D" works like "%d".
    const QChar type = fmt[i++].toLower();
    // Too few arguments raise an error, while surplus ones are ignored.
    if (argIndex >= args.size())
      fail();
    const Variant &arg = args[argIndex++];
    QString text;
    // EVariantError and EOverflow raised while an argument is converted come out as the same
    // EConvertError that a malformed format gives, so callers have one exception type to handle.
    try {
      switch (type.unicode()) {
      case 'd': {
        if (!arg.IsOrdinal())
          fail();
        const int64_t v = arg.AsInt64();
        text = QString::number(v < 0 ? -v : v);
        // For integers the precision is a minimum digit count. The sign is added after the zeros,
        // so -5 with "%.3d" gives "-005".
        if (precision > text.size())
          text = QString(precision - text.size(), u'0') + text;
        if (v < 0)
          text.prepend(u'-');
        break;
      }
      case 'u':
        if (!arg.IsOrdinal())
          fail();
        text = QString::number(arg.AsUInt64());
        break;
      case 'x': {
        if (!arg.IsOrdinal())
          fail();
        // The unsigned cast shows negative numbers in two's complement: -1 prints as sixteen F
        // digits.
        text = QString::number(static_cast<uint64_t>(arg.AsInt64()), 16).toUpper();
        if (precision > text.size())
          text = QString(precision - text.size(), u'0') + text;
        break;
      }
      case 's':
        if (arg.IsArray())
          fail();
        text = arg.AsString();
        // For strings the precision is a maximum length: "%.3s" with "abcdef" gives "abc".
        if (precision >= 0 && precision < text.size())
          text.truncate(precision);
        break;
      case 'f': case 'n': case 'm': {
        if (!arg.IsNumeric())
          fail();
        // Without a precision, 'm' takes its decimals from the format settings and the other two
        // use 2. Only 'f' leaves the thousands ungrouped.
        const int decimals = precision >= 0 ? precision : (type == u'm' ? fs.CurrencyDecimals : 2);
        const QChar thousands = type == u'f' ? QChar() : fs.ThousandSeparator;
        // Currency and integer arguments are formatted from their decimal count and never pass
        // through a double. Other numbers are printed by QString::number, which writes a dot and
        // no grouping, so groupDigits puts in the configured separators.
        if (arg.Type() == varCurrency || arg.IsOrdinal())
          text = arg.AsCurrency().ToString(decimals, fs.DecimalSeparator, thousands); // exact for money
        else
          text = groupDigits(QString::number(double(arg.AsExtended()), 'f', decimals), fs.DecimalSeparator, thousands);
        if (type == u'm')
          text += u' ' + fs.CurrencyString;
        break;
      }
      case 'e': case 'g': {
        if (!arg.IsNumeric())
          fail();
        const double v = static_cast<double>(arg.AsExtended());
        // For 'e' the precision counts the digit before the point as well, hence the minus one:
        // "%.5e" shows four decimals. The default of 14 likewise gives 15 significant digits, the
        // same as for 'g'.
        text = type == u'e' ? QString::number(v, 'E', precision >= 0 ? precision - 1 : 14)
                            : QString::number(v, 'g', precision >= 0 ? precision : 15);
        text.replace(u'.', fs.DecimalSeparator);
        break;
      }
      case 'p':
        text = QString::number(static_cast<uint64_t>(arg.AsInt64()), 16).toUpper().rightJustified(16, u'0');
        break;
      default:
        fail();
      }
    } catch (const EVariantError &) {
      fail();
    } catch (const EOverflow &) {
      fail();
    }
    // The width only pads; a longer text is never cut.
    if (width > text.size())
      text = left ? text.leftJustified(width, u' ') : text.rightJustified(width, u' ');
    out += text;
  }
  return out;
}

// Characters no file name may hold; they are dropped from a suggested name.
QString validFileName(const QString &name)
{
  QString r;
  for (QChar c : name) {
    // Control characters are dropped along with the listed ones, and nothing takes their place:
    // "a/b:c?.txt" becomes "abc.txt".
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
      continue;
    r += c;
  }
  return r;
}

// Turns "Excel|*.xls;*.xlsx" into the entry "Excel (*.xls *.xlsx)", the form in which QFileDialog
// expects its name filters.
QStringList nameFilters(const QString &filter)
{
  QStringList result;
  const QStringList parts = filter.split(u'|');
  // Parts are taken in pairs, so a last description without a pattern is dropped, and an empty
  // filter gives an empty list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ').simplified();
    // The chooser reads the patterns from the last parentheses; a description that
    // already ends with them is kept as it is.
    if (description.endsWith(u'(' + patterns + u')'))
      result << description;
    else
      result << description + QStringLiteral(" (") + patterns + u')';
  }
  return result;
}

// Shared body of the open and save choosers. fileName is both the suggestion shown and the place
// for the answer.
bool runFileDialog(bool save, QString &fileName, const QString &title, const QString &initialDir,
                   const QString &defaultExt, const QString &filter, const TzefFileDialogSetup &onSetup,
                   const TzefFileDialogResult &onResult)
{
  // The picture variants differ only by a preview pane, which this chooser does not offer.
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The chooser does not ask before an existing file is picked for saving, so a caller that wants
  // the question must ask it, or switch the option back in onSetup.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!filter.isEmpty())
    dialog.setNameFilters(nameFilters(filter));
  // Accepts the extension with or without its dot, ".xlsx" or "xlsx".
  QString ext = defaultExt;
  if (ext.startsWith(u'.'))
    ext.remove(0, 1);
  dialog.setDefaultSuffix(ext);

  QString dir = initialDir;
  QString name;
  if (!fileName.isEmpty()) {
    // Splits at the last separator of either kind. "C:\data\a.txt" gives the folder "C:\data\" and
    // the name "a.txt"; with no separator slash is -1 and the whole text is the name. An explicit
    // initialDir wins over the folder found here.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    if (dir.isEmpty() && slash >= 0)
      dir = fileName.left(slash + 1);
    name = validFileName(fileName.mid(slash + 1));
  }
  if (!dir.isEmpty())
    dialog.setDirectory(dir);
  if (!name.isEmpty())
    dialog.selectFile(name);
  dialog.setWindowTitle(title);

  // Runs after all the settings above, so the callback can override any of them.
  if (onSetup)
    onSetup(dialog);
  const bool ok = dialog.exec() == QDialog::Accepted;
  // Called on cancel as well, with ok false, and before fileName is updated; the callback must
  // read the choice from the dialog itself.
  if (onResult)
    onResult(dialog, ok);
  if (ok && !dialog.selectedFiles().isEmpty())
    fileName = dialog.selectedFiles().constFirst();
  return ok;
}

QStyle::StandardPixmap iconOf(TzefDialogKind kind)
{
  switch (kind) {
  case TzefDialogKind::dkWarning: return QStyle::SP_MessageBoxWarning;
  case TzefDialogKind::dkError: return QStyle::SP_MessageBoxCritical;
  case TzefDialogKind::dkInformation: return QStyle::SP_MessageBoxInformation;
  default: return QStyle::SP_MessageBoxQuestion;
  }
}

// The needed width of each button kind, measured once for the life of the process.
std::array<int, DialogButtonCount> &buttonWidthCache()
{
  // Zero marks a width not measured yet. The array is returned by reference so that
  // CreateDialogForm can fill its entries.
  static std::array<int, DialogButtonCount> cache{};
  return cache;
}

QRect screenGeometry()
{
  // Without a primary screen a fixed size is used, so the layout still has something to wrap and
  // centre against.
  if (QScreen *s = QGuiApplication::primaryScreen())
    return s->geometry();
  return QRect(0, 0, 1024, 768);
}

} // namespace

// Builds the complete form without showing it: measures the text and buttons, has the layout
// computed from those sizes, then creates and places the child widgets. The caller owns the form.
std::unique_ptr<Tfrm_ZEFMESSAGEFORM> CreateDialogForm(const QString &AText, TzefDialogKind AKind,
                                                      TzefDialogButtons AButtons, TzefDialogButton ADefaultButton)
{
  std::unique_ptr<Tfrm_ZEFMESSAGEFORM> form = DialogFormClass()(nullptr);
  // The form class comes from a replaceable factory, so the interface is looked up at run time.
  // Without it there is no message label or parent widget to fill, and the call raises.
  auto *intf = dynamic_cast<IZefDialogForm *>(form.get());
  if (!intf)
    ZEF_RAISE(EZEFException, QStringLiteral("The dialog form class does not implement IZefDialogForm"));
  // May be null for a form that only implements the interface; such a form works but is not told
  // about its buttons.
  auto *dialogForm = dynamic_cast<TzefDialogForm *>(form.get());

  form->setLayoutDirection(QApplication::layoutDirection());
  form->setWindowFlag(Qt::WindowStaysOnTopHint, true);

  const QFontMetrics fm(form->font());
  // Average letter width of the form's font, taken over 52 letters; with the font height it gives
  // the layout its font-dependent units.
  const int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
  const int cy = fm.height();

  int widest = 0;
  auto &cache = buttonWidthCache();
  for (int b = 0; b < DialogButtonCount; ++b) {
    if (!AButtons.Contains(TzefDialogButton(b)))
      continue;
    if (cache[b] == 0)
      cache[b] = fm.size(Qt::TextShowMnemonic | Qt::TextSingleLine, DialogButtonInfo(TzefDialogButton(b)).Caption).width() + 8;
    // All buttons get one common width, so the widest caption in the set decides it.
    widest = std::max(widest, cache[b]);
  }

  const QRect screen = screenGeometry();
  // The text wraps at half the screen width, 960 pixels on a 1920 pixel screen, and the rectangle
  // grows downwards as needed. An empty text gives a zero size.
  const QRect textRect = AText.isEmpty() ? QRect()
                                         : fm.boundingRect(QRect(0, 0, screen.width() / 2, 0),
                                                           Qt::TextWordWrap | Qt::TextExpandTabs, AText);
  const bool hasIcon = DialogKindHasIcon(AKind);
  const TzefDialogLayout l = TzefDialogLayout::Compute(cx, cy, textRect.size(), hasIcon, AButtons.Count(), widest,
                                                       QApplication::isRightToLeft());

  QWidget *parent = intf->GetForm();
  form->setFixedSize(l.ClientWidth, l.ClientHeight);
  // The screen origin is added because a primary screen need not start at 0,0.
  form->move(screen.x() + screen.width() / 2 - l.ClientWidth / 2, screen.y() + screen.height() / 2 - l.ClientHeight / 2);
  form->setWindowTitle(DialogKindCaption(AKind, QGuiApplication::applicationDisplayName()));

  if (hasIcon) {
    auto *image = new QLabel(parent); // owned by the form
    image->setObjectName(QStringLiteral("Image"));
    image->setPixmap(form->style()->standardIcon(iconOf(AKind)).pixmap(TzefDialogLayout::IconSize, TzefDialogLayout::IconSize));
    image->setGeometry(l.IconLeft, l.IconTop, TzefDialogLayout::IconSize, TzefDialogLayout::IconSize);
  }

  QLabel *message = intf->GetMessageLabel();
  // The label comes from the form, so it is put under the same parent as the icon and buttons; the
  // layout coordinates are relative to that widget.
  message->setParent(parent);
  message->setObjectName(QStringLiteral("Message"));
  message->setTextFormat(Qt::PlainText); // the text is shown as it is, never as markup
  message->setWordWrap(true);
  message->setAutoFillBackground(false);
  message->setLayoutDirection(form->layoutDirection());
  message->setText(AText);
  message->setGeometry(l.MessageLeft, l.MessageTop, l.TextWidth, l.TextHeight);

  TzefDialogButton cancel = TzefDialogButton::dbCancel;
  // The value of cancel counts only when this returns true, which is why hasCancel is tested
  // together with it below.
  const bool hasCancel = CancelDialogButton(AButtons, cancel);
  int x = l.ButtonsLeft;
  QPushButton *defaultButton = nullptr;
  // Buttons appear in enum order, whatever order the caller listed them in.
  for (int b = 0; b < DialogButtonCount; ++b) {
    const auto button = TzefDialogButton(b);
    if (!AButtons.Contains(button))
      continue;
    const TzefDialogButtonInfo &info = DialogButtonInfo(button);
    auto *push = new QPushButton(info.Caption, parent); // owned by the form
    push->setObjectName(info.Name);
    push->setGeometry(x, l.ButtonsTop, l.ButtonWidth, l.ButtonHeight);
    if (button == ADefaultButton) {
      push->setDefault(true);
      defaultButton = push;
    }
    const int result = info.ModalResult;
    // Passing the form as context ends the connection when the form is destroyed, so the raw
    // pointers held by the lambda are not used after that.
    QObject::connect(push, &QPushButton::clicked, form.get(), [intf, push, result, f = form.get()] {
      if (result == mrHelp)
        intf->HelpButtonClick(push); // Help answers nothing and leaves the dialog open
      else
        f->done(result);
    });
    if (dialogForm)
      dialogForm->AddDialogButton(push, hasCancel && button == cancel);
    x += l.ButtonWidth + l.ButtonSpacing;
  }
  // If ADefaultButton is not in the set, no button was marked and the focus is left alone.
  if (defaultButton)
    defaultButton->setFocus();
  return form;
}

std::unique_ptr<Tfrm_ZEFMESSAGEFORM> CreateDialogForm(const QString &AText, TzefDialogKind AKind,
                                                      TzefDialogButtons AButtons)
{
  return CreateDialogForm(AText, AKind, AButtons, DefaultDialogButton(AButtons));
}

int ExecuteDialogForm(QDialog &AForm, int AHelpContext, int AX, int AY, const QString &AHelpFile)
{
  // Message forms have setters for the help data; any other dialog carries the same two values as
  // dynamic properties.
  if (auto *f = qobject_cast<Tfrm_ZEFMESSAGEFORM *>(&AForm)) {
    f->SetHelpContext(AHelpContext);
    f->SetHelpFile(AHelpFile);
  } else {
    AForm.setProperty("HelpContext", AHelpContext);
    AForm.setProperty("HelpFile", AHelpFile);
  }
  // Returns before the placement code, so AX and AY have no effect on forms with this interface.
  if (auto *intf = dynamic_cast<IZefDialogForm *>(&AForm))
    return intf->ShowModal();
  // Each coordinate is applied on its own: with AX 100 and AY -1 only the horizontal position
  // changes. Centring needs both to be negative.
  if (AX >= 0)
    AForm.move(AX, AForm.y());
  if (AY >= 0)
    AForm.move(AForm.x(), AY);
  if (AX < 0 && AY < 0) {
    const QRect screen = screenGeometry();
    AForm.move(screen.center() - QPoint(AForm.width() / 2, AForm.height() / 2));
  }
  return AForm.exec();
}

int ShowDialogForm(const QString &AText, TzefDialogKind AKind, TzefDialogButtons AButtons, int AHelpContext, int AX,
                   int AY, const QString &AHelpFile, TzefDialogButton ADefaultButton)
{
  // The form lives until the modal call has returned its result, then is destroyed with its child
  // widgets.
  std::unique_ptr<Tfrm_ZEFMESSAGEFORM> form = CreateDialogForm(AText, AKind, AButtons, ADefaultButton);
  return ExecuteDialogForm(*form, AHelpContext, AX, AY, AHelpFile);
}

int ShowMessageDialog(const QString &AText, TzefDialogKind AKind, TzefDialogButtons AButtons, int AHelpContext,
                      int AX, int AY, const QString &AHelpFile)
{
  return ShowDialogForm(AText, AKind, AButtons, AHelpContext, AX, AY, AHelpFile, DefaultDialogButton(AButtons));
}

int ShowMessageOK(const QString &AText, TzefDialogKind AKind)
{
  return ShowMessageDialog(AText, AKind, {TzefDialogButton::dbOK}, 0, -1, -1, QString());
}

int ShowMessageOKFmt(const QString &AFormat, const QList<Variant> &AArgs, TzefDialogKind AKind)
{
  return ShowMessageOK(formatText(AFormat, AArgs), AKind);
}

bool AskYesNo(const QString &AText, TzefDialogKind AKind)
{
  // Any result other than mrYes counts as no, including a dialog closed without pressing a button.
  return ShowMessageDialog(AText, AKind, {TzefDialogButton::dbYes, TzefDialogButton::dbNo}, 0, -1, -1, QString()) == mrYes;
}

bool AskYesNoFmt(const QString &AFormat, const QList<Variant> &AArgs, TzefDialogKind AKind)
{
  return AskYesNo(formatText(AFormat, AArgs), AKind);
}

// The unnamed first parameter is ignored, so picture and ordinary requests open the same chooser.
// This shorter form passes an empty title and folder, and the starting folder then comes from
// AFileName if it has one.
bool OpenFileDialog(bool, QString &AFileName, const QString &AFilter, const TzefFileDialogSetup &AOnSetup,
                    const TzefFileDialogResult &AOnResult)
{
  return runFileDialog(false, AFileName, QString(), QString(), QString(), AFilter, AOnSetup, AOnResult);
}

bool OpenFileDialog(bool, QString &AFileName, const QString &ATitle, const QString &AInitialDir,
                    const QString &AFilter, const TzefFileDialogSetup &AOnSetup, const TzefFileDialogResult &AOnResult)
{
  return runFileDialog(false, AFileName, ATitle, AInitialDir, QString(), AFilter, AOnSetup, AOnResult);
}

// Unlike the open variants this also passes a default extension, which the dialog adds to a typed
// name that has none.
bool SaveFileDialog(bool, QString &AFileName, const QString &ADefaultExt, const QString &AFilter,
                    const TzefFileDialogSetup &AOnSetup, const TzefFileDialogResult &AOnResult)
{
  return runFileDialog(true, AFileName, QString(), QString(), ADefaultExt, AFilter, AOnSetup, AOnResult);
}

bool SaveFileDialog(bool, QString &AFileName, const QString &ATitle, const QString &AInitialDir,
                    const QString &ADefaultExt, const QString &AFilter, const TzefFileDialogSetup &AOnSetup,
                    const TzefFileDialogResult &AOnResult)
{
  return runFileDialog(true, AFileName, ATitle, AInitialDir, ADefaultExt, AFilter, AOnSetup, AOnResult);
}

bool SelectDirectoryDialog(QString &AFolder, const QString &ATitle)
{
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(ATitle.isEmpty() ? QStringLiteral("Kérem adja meg a könyvtárat") : ATitle);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!AFolder.isEmpty())
    dialog.setDirectory(AFolder);
  // On cancel AFolder keeps its old value, so a caller may pass its current setting directly.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  AFolder = dialog.selectedFiles().constFirst();
  return true;
}

} // namespace zef
