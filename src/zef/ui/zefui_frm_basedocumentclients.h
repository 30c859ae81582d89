#pragma once

// Client windows for content that is not a data grid: a PDF file in an embedded viewer
// (Qt PDF) and a web page in an embedded browser. Both open as tabs of the main window
// like any module. The viewer and the browser are made on first need.

#include "zefdocumentclient.h"
#include "zefui_frm_base.h"

#include <QTextBrowser>

class QPdfDocument;
class QPdfView;

namespace zef {

class Tzefui_frm_BASEPDFCLIENT;
class Tzefui_frm_BASEHTMLCLIENT;

class TzefuiPDFClientProperties : public TzefuiClientProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiPDFClientProperties, TzefuiClientProperties)
public:
  explicit TzefuiPDFClientProperties(Tzefui_frm_BASEPDFCLIENT *AForm);
  ~TzefuiPDFClientProperties() override;

  QString PDFFileName() const { return FPDFFileName; }
  // An equal name does nothing. Otherwise the file is loaded now, or, while the window is
  // still being set up, once that ends.
  void SetPDFFileName(const QString &AValue);
  QPdfView *Viewer() const { return FViewer; }
  QPdfDocument *Document() const { return FDocument; }
  int LoadCount() const { return FLoadCount; } // files loaded so far
  // Runs a load that waited for the end of the set-up.
  void FormLoaded();

private:
  void LoadFile();
  Tzefui_frm_BASEPDFCLIENT *FPdfForm;
  QString FPDFFileName;
  QPdfView *FViewer = nullptr; // owned through the window
  QPdfDocument *FDocument = nullptr;
  int FLoadCount = 0;
};

class Tzefui_frm_BASEPDFCLIENT : public Tzefui_frm_BASECLIENT, public IMainDocumentClient
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEPDFCLIENT(QWidget *AOwner = nullptr);
  TzefuiPDFClientProperties *ZEFProperties() const { return ZEFPropertiesAs<TzefuiPDFClientProperties>(); }
  void Loaded() override;
  // The file is shown; false when it is missing or not a readable PDF.
  bool LoadDocument(const QString &AFileName) override;
};

// The embedded browser: pages over HTTP(S) are fetched with verified TLS, local files read
// directly; links inside a page navigate in the window. Script errors never raise dialogs
// (there are no scripts).
class TzefWebBrowser : public QTextBrowser
{
  Q_OBJECT
public:
  explicit TzefWebBrowser(QWidget *AParent = nullptr);
  void Navigate(const QString &AUrl);
  QVariant loadResource(int AType, const QUrl &AName) override;
  // Fetches one address (GET); the body, or a null array with the reason in AError.
  static QByteArray Fetch(const QUrl &AUrl, QString &AError);
};

class TzefuiHTMLClientProperties : public TzefuiClientProperties
{
  Q_OBJECT
  ZEF_RTTI_CLASS(TzefuiHTMLClientProperties, TzefuiClientProperties)
public:
  explicit TzefuiHTMLClientProperties(Tzefui_frm_BASEHTMLCLIENT *AForm);
  QString Url() const { return FUrl; }
  void SetUrl(const QString &AValue);
  TzefWebBrowser *Browser() const { return FBrowser; }
  void CreateBrowser(QWidget *AForm);

private:
  QString FUrl;
  TzefWebBrowser *FBrowser = nullptr; // owned by the window
};

class Tzefui_frm_BASEHTMLCLIENT : public Tzefui_frm_BASECLIENT, public IMainDocumentClient
{
  Q_OBJECT
public:
  explicit Tzefui_frm_BASEHTMLCLIENT(QWidget *AOwner = nullptr);
  TzefuiHTMLClientProperties *ZEFProperties() const { return ZEFPropertiesAs<TzefuiHTMLClientProperties>(); }
  bool LoadDocument(const QString &AUrl) override;
};

} // namespace zef
