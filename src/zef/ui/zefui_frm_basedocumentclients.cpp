/*
 * Shows a PDF file or a web page inside a client window. For a PDF, the name is stored first and
 * loaded at once or from Loaded(), and the viewer and its document are created by the first load.
 * For a page, the browser is created with the window, and each http or https resource it asks for
 * goes through loadResource to a blocking libcurl download. Both windows are driven through
 * LoadDocument.
 */
#include "zefui_frm_basedocumentclients.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

#include <curl/curl.h>

namespace zef {

ZEF_RTTI_DEFINE_CLASS(TzefuiPDFClientProperties, "zef.ui.basepdfclient") {}
ZEF_RTTI_DEFINE_CLASS(TzefuiHTMLClientProperties, "zef.ui.basehtmlclient") {}

namespace {

// Reuses a vertical layout the form already has. The form must otherwise have no layout, since Qt
// does not install a second one on a widget.
QVBoxLayout *ClientLayout(QWidget *AForm)
{
  if (auto *layout = qobject_cast<QVBoxLayout *>(AForm->layout()))
    return layout;
  auto *layout = new QVBoxLayout(AForm);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// libcurl hands over the body in pieces and takes any return value other than the size received as
// a write error that ends the transfer. Pieces of 16000 and 500 bytes give a body of 16500.
size_t AppendBody(char *AData, size_t ASize, size_t ACount, void *ATarget)
{
  static_cast<QByteArray *>(ATarget)->append(AData, qsizetype(ASize * ACount));
  return ASize * ACount;
}

} // namespace

// --- PDF -------------------------------------------------------------------------------

TzefuiPDFClientProperties::TzefuiPDFClientProperties(Tzefui_frm_BASEPDFCLIENT *AForm)
    : TzefuiClientProperties(AForm), FPdfForm(AForm)
{
}

// Deleting the viewer takes it out of its parent window, so Qt does not delete it again. The
// document has no parent and is freed only here.
TzefuiPDFClientProperties::~TzefuiPDFClientProperties()
{
  // The viewer goes before the document it shows.
  delete FViewer;
  delete FDocument;
}

void TzefuiPDFClientProperties::SetPDFFileName(const QString &AValue)
{
  if (AValue == FPDFFileName)
    return;
  FPDFFileName = AValue;
  if (FPdfForm->IsLoaded())
    LoadFile();
}

void TzefuiPDFClientProperties::FormLoaded()
{
  // Taken, cleared and written again: the same path as a change after the set-up.
  const QString name = FPDFFileName;
  // Without the clearing, SetPDFFileName would find the name equal to the stored one and return
  // before loading. An empty name still ends there, and no viewer is made.
  FPDFFileName.clear();
  SetPDFFileName(name);
}

void TzefuiPDFClientProperties::LoadFile()
{
  if (FPDFFileName.isEmpty())
    return;
  if (!FViewer) {
    FDocument = new QPdfDocument;
    FViewer = new QPdfView(FPdfForm);
    FViewer->setObjectName(QStringLiteral("AcroPDF"));
    FViewer->setDocument(FDocument);
    FViewer->setPageMode(QPdfView::PageMode::MultiPage);
    FViewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    FViewer->setDocumentMargins(QMargins(6, 6, 6, 6));
    ClientLayout(FPdfForm)->addWidget(FViewer);
  }
  FDocument->load(FPDFFileName);
  // Counts calls of load, whatever their outcome; success is read from the document's status.
  ++FLoadCount;
}

Tzefui_frm_BASEPDFCLIENT::Tzefui_frm_BASEPDFCLIENT(QWidget *AOwner)
    : Tzefui_frm_BASECLIENT(AOwner, std::make_unique<TzefuiPDFClientProperties>(this))
{
}

void Tzefui_frm_BASEPDFCLIENT::Loaded()
{
  Tzefui_frm_BASECLIENT::Loaded();
  // Comes after the base call, because SetPDFFileName loads only when IsLoaded() already answers
  // true.
  ZEFProperties()->FormLoaded();
}

bool Tzefui_frm_BASEPDFCLIENT::LoadDocument(const QString &AFileName)
{
  if (!QFileInfo::exists(AFileName))
    return false;
  ZEFProperties()->SetPDFFileName(AFileName);
  if (!IsLoaded())
    return true; // shown once the set-up ends
  // Loading from a file name is synchronous, so the status is final here. For an unchanged name
  // nothing is reloaded and the status of the open document answers.
  QPdfDocument *doc = ZEFProperties()->Document();
  return doc && doc->status() == QPdfDocument::Status::Ready;
}

// --- HTML ------------------------------------------------------------------------------

TzefWebBrowser::TzefWebBrowser(QWidget *AParent) : QTextBrowser(AParent)
{
  // A clicked link goes to setSource and so through loadResource, instead of to the system's
  // browser.
  setOpenLinks(true);
  setOpenExternalLinks(false);
}

void TzefWebBrowser::Navigate(const QString &AUrl)
{
  // Completes what a user would type: a bare host name gets the http scheme, an absolute path
  // becomes a file URL.
  const QUrl url = QUrl::fromUserInput(AUrl);
  setSource(url);
}

QByteArray TzefWebBrowser::Fetch(const QUrl &AUrl, QString &AError)
{
  CURL *curl = curl_easy_init();
  if (!curl) {
    AError = QStringLiteral("A letöltés nem indítható.");
    return {};
  }
  QByteArray body;
  const QByteArray url = AUrl.toEncoded();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same two schemes, so none can lead to a local file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Connecting may take 15 seconds, within a limit of 30 for the whole transfer. The calling
  // thread waits that long, for the page and again for each image it names.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    AError = QString::fromUtf8(curl_easy_strerror(rc));
    return {};
  }
  // libcurl reports success for an HTTP error page too, so the status decides: 404 gives the error
  // "HTTP 404".
  if (status >= 400) {
    AError = QStringLiteral("HTTP %1").arg(status);
    return {};
  }
  return body;
}

QVariant TzefWebBrowser::loadResource(int AType, const QUrl &AName)
{
  const QString scheme = AName.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
    return QTextBrowser::loadResource(AType, AName);
  QString error;
  const QByteArray body = Fetch(AName, error);
  if (body.isNull()) {
    // Only a page gets a readable error text; a failed image or style sheet stays empty. Both
    // values go into one arg call, so a "%2" inside the address is not taken for the second
    // placeholder.
    if (AType == QTextDocument::HtmlResource)
      return QStringLiteral("<p>Az oldal nem tölthető be: %1</p><p>%2</p>")
          .arg(AName.toString().toHtmlEscaped(), error.toHtmlEscaped());
    return {};
  }
  if (AType == QTextDocument::HtmlResource) {
    // The page's own charset when it names one, else UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    // The decoder is invalid when the page names a charset that Qt does not support.
    return decoder.isValid() ? QString(decoder.decode(body)) : QString::fromUtf8(body);
  }
  return body;
}

TzefuiHTMLClientProperties::TzefuiHTMLClientProperties(Tzefui_frm_BASEHTMLCLIENT *AForm) : TzefuiClientProperties(AForm)
{
}

void TzefuiHTMLClientProperties::CreateBrowser(QWidget *AForm)
{
  FBrowser = new TzefWebBrowser(AForm);
  FBrowser->setObjectName(QStringLiteral("WebBrowser"));
  ClientLayout(AForm)->addWidget(FBrowser);
  // Catches up with an address that was set before the browser existed.
  if (!FUrl.isEmpty())
    FBrowser->Navigate(FUrl);
}

void TzefuiHTMLClientProperties::SetUrl(const QString &AValue)
{
  if (AValue == FUrl)
    return;
  FUrl = AValue;
  if (FBrowser)
    FBrowser->Navigate(FUrl);
}

Tzefui_frm_BASEHTMLCLIENT::Tzefui_frm_BASEHTMLCLIENT(QWidget *AOwner)
    : Tzefui_frm_BASECLIENT(AOwner, std::make_unique<TzefuiHTMLClientProperties>(this))
{
  // Done in the body, when the window is constructed and can be the parent of the browser.
  ZEFProperties()->CreateBrowser(this);
}

bool Tzefui_frm_BASEHTMLCLIENT::LoadDocument(const QString &AUrl)
{
  if (AUrl.isEmpty())
    return false;
  ZEFProperties()->SetUrl(AUrl);
  // Says only that the address was accepted; a failed download shows as text in the page.
  return true;
}

} // namespace zef
