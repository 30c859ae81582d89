#pragma once
// The rich-text editor of e-mail templates and the mail merge over it: an HTML editor
// under four tool bars ("Common", "Font", "Paragraph", "Mail Merge"). The template text
// (RTFText) is always the template with its merge-field marks, also while the merged-data
// view shows it filled with the merge data's current row.
#include "mailmerge.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace zef {
class TzefDataSet;
}

class Tframe_RICHCONTROL : public QWidget
{
  Q_OBJECT
public:
  explicit Tframe_RICHCONTROL(QWidget *AParent = nullptr);
  ~Tframe_RICHCONTROL() override;

  QTextEdit *re_BODY = nullptr;
  QToolBar *bar_COMMON = nullptr, *bar_FONT = nullptr, *bar_PARAGRAPH = nullptr, *bar_MAILMERGE = nullptr;
  QAction *a_RE_NEW = nullptr, *a_RE_OPEN = nullptr, *a_RE_SAVE = nullptr, *a_RE_SAVEAS = nullptr;
  QAction *a_RE_MM_INSERTFIELD = nullptr, *a_RE_MM_SHOWALLFILDSCODE = nullptr, *a_RE_MM_SHOWALLFIELDSRESULT = nullptr,
          *a_RE_MM_SHOWMERGEDDATA = nullptr;

  // The template as HTML with its marks. Setting it loads the text and takes it as the
  // unmodified state (with AKeepSource: the state before stays the unmodified one). A
  // document not changed since it was loaded gives the loaded text back exactly.
  QString RTFText() const;
  void SetRTFText(const QString &AText, bool AKeepSource = false);
  bool Modified() const;
  bool IsEmpty() const;
  void ClearModifiedFlag();

  // Takes the controller (not owned), asks it for the merge data set and shows the
  // "Mail Merge" bar only when there is one.
  void AddMailMergeController(IMailMergeController *AController);
  // Reopens the merge data set empty and lets the controller fill it.
  void RequestMailMergeData();
  zef::TzefDataSet *MailMergeDataSet() const { return FMailMergeDataSet.get(); }

  // One merge per index until ACount merges were made or a callback aborts (the
  // template, the merge data and the view are restored afterwards, also after an error).
  void BulkMailMerge(int ACount, int ACurrentIndex, TMailMergeFormat ADocumentFormat, const TMailMergeSetupProc &ASetupProc,
                     const TMailMergeResultProc &AResultProc);

  // The merged-data view: the template filled with the merge data's current row, read-only.
  bool ShowMergedData() const { return FShowMerged; }
  void SetShowMergedData(bool AOn);

signals:
  void TemplateChanged();

private:
  void BuildBars();
  void BuildFieldMenu();
  void RefreshMergedView();
  // Reopens the merge data set empty and fills it, with its controls disabled meanwhile.
  void WithEmptyMergeData(const std::function<void(zef::TzefDataSet &)> &AFill);
  QString CurrentHtml() const;
  void LoadFile();
  void SaveFile(bool AAsk);
  void ChangeCase(int AMode);
  void SetLineSpacing(int APercent);

  IMailMergeController *FMailMergeController = nullptr;
  std::unique_ptr<zef::TzefDataSet> FMailMergeDataSet;
  QString FSourceRTF;      // the text last loaded or marked unmodified
  QString FLoadedText;     // as it was handed in
  QString FLoadedHtml;     // the editor's form of it right after loading
  QString FTemplateHtml;   // the template while the merged view shows another text
  QString FFileName;
  bool FShowMerged = false;
  QMenu *FFieldMenu = nullptr;
};
