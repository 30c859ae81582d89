#pragma once

// The simple wizard host: shows one page frame at a time from an ordered list of
// registered page classes, with Back, Next and Cancel. The pages do the work.

#include "frame_wizardbase.h"

#include "zef/ui/zefui_frm_base.h"

#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

// A page class: its identity and how to make a page (constructor, then LoadParams).
struct TWizardPageClass
{
  const QMetaObject *Meta = nullptr;
  std::function<std::unique_ptr<Tframe_WIZARDBASE>()> Create;
  template <class T>
  static TWizardPageClass Of()
  {
    static_assert(std::is_base_of_v<Tframe_WIZARDBASE, T>);
    return {&T::staticMetaObject, [] {
              std::unique_ptr<Tframe_WIZARDBASE> page = std::make_unique<T>(nullptr);
              page->LoadParams();
              return page;
            }};
  }
};

class TEBase_WIZARD : public zef::Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit TEBase_WIZARD(QWidget *AOwner = nullptr);
  ~TEBase_WIZARD() override;

  // Appends a page class unless it is registered already.
  void RegisterWizardPage(const TWizardPageClass &APageClass);
  template <class T>
  void RegisterWizardPage() { RegisterWizardPage(TWizardPageClass::Of<T>()); }
  const TWizardPageClass &GetPageClass(int AIndex) const { return FWizardPages.at(size_t(AIndex)); }
  int PageCount() const { return int(FWizardPages.size()); }

  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int AValue);
  Tframe_WIZARDBASE *ActivePage() const { return FActivePage.get(); }

  void btn_BACKClick();
  void btn_NEXTClick();
  void btn_CANCELClick();
  // The create handler: shows page 0 (the descendant has registered its pages by then).
  void zef_frm_BASECreate();
  void Loaded() override;

  QWidget *pnl_HOST;
  QLabel *pnl_CAPTION;
  QPushButton *btn_BACK;
  QPushButton *btn_NEXT;
  QPushButton *btn_CANCEL;

private:
  void UpdateFromPage();
  std::vector<TWizardPageClass> FWizardPages;
  int FPageIndex = -1;
  std::unique_ptr<Tframe_WIZARDBASE> FActivePage;
  QWidget *FPageArea;
};
