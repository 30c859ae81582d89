#pragma once

// HTML export. FixedWidth on: every page a box of the paper's size with its items
// absolutely positioned in millimetres (what the preview shows); off: every page a
// table of the rebuilt rows that flows with the window. Pictures (ExportPictures) are
// PNG or JPEG files beside the page when PicsInSameFolder is on, otherwise embedded in
// it; written to a device they are always embedded.

#include "common/fastreportconfig.h"
#include "exportfilter.h"

#include <vector>

namespace zef::report {

class TExportHTML : public TExportFilter
{
  ZEF_RTTI_CLASS(TExportHTML, TExportFilter)
public:
  TExportHTML();
  QString Description() const override { return QStringLiteral("HTML dokumentum"); }

  bool Background = false; // fill colours of the items
  bool Centered = false;
  bool EmptyLines = true;
  bool Print = false; // the browser's print dialog on opening
  TExportPictureType PictureType = TExportPictureType::gpPNG;
  bool ExportStyles = true; // fonts and colours
  bool PicsInSameFolder = false;
  bool ExportPictures = true;
  bool FixedWidth = true;
  bool Multipage = false;
  bool Navigator = false;

  struct TPicture
  {
    QString FileName; // relative to the page
    QByteArray Bytes;
  };
  // The document; with APictureBase set, pictures are referenced as files named after it
  // and returned in APictures, otherwise embedded.
  QString ToHtml(const TPreparedReport &AReport, const QString &APictureBase = QString(),
                 std::vector<TPicture> *APictures = nullptr) const;

protected:
  void WriteFile(const TPreparedReport &AReport, const QString &AFileName) override;
  void WriteDevice(const TPreparedReport &AReport, QIODevice &ADevice) override;
};

} // namespace zef::report
