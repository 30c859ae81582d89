#pragma once

// The base of every page of the options dialog. A page fills its controls from the
// dialog's working copies (LoadParameters) and writes them back (SaveParameters); it may
// refuse to save by raising an error, which keeps it on screen. Pages never touch the
// live settings objects.

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>
#include <vector>

class QFormLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class TOptionsWorkCopies;

class Tframe_OPTIONSBASE : public QFrame
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONSBASE(QWidget *AParent = nullptr);

  virtual void LoadParameters() = 0;
  virtual void SaveParameters() = 0;

protected:
  // The working copies of the open dialog (the dialog keeps them alive while a page lives).
  static TOptionsWorkCopies &Work();

  // Builders of the common rows; each control is named for tests and the form insight.
  QVBoxLayout *PageLayout() const { return FLayout; }
  QLabel *AddSeparator(const QString &ACaption, QVBoxLayout *ALayout = nullptr);
  QGroupBox *AddGroup(const QString &AName, const QString &ACaption);
  QCheckBox *AddCheck(const char *AName, const QString &ACaption, QWidget *AParent = nullptr);
  QFormLayout *AddForm(QWidget *AParent = nullptr);
  QComboBox *AddCombo(QFormLayout *AForm, const char *AName, const QString &ALabel, const QStringList &AItems);
  QSpinBox *AddSpin(QFormLayout *AForm, const char *AName, const QString &ALabel, int AMin, int AMax);
  QDoubleSpinBox *AddDoubleSpin(QFormLayout *AForm, const char *AName, const QString &ALabel, double AMin,
                                double AMax);
  QLineEdit *AddEdit(QFormLayout *AForm, const char *AName, const QString &ALabel);
  // Ends the page: what follows stays at the top.
  void Finish();

  // A control bound to one setting of a working copy: ASetting returns a reference to
  // the setting and is called only while loading or saving (the copies exist then).
  // Check boxes edit Booleans, combo boxes enumerations by position, spin boxes
  // integers, text boxes texts.
  void Bind(std::function<void()> ALoad, std::function<void()> ASave);
  template <class F> void BindCheck(QCheckBox *AControl, F ASetting)
  {
    Bind([=] { AControl->setChecked(ASetting()); }, [=] { ASetting() = AControl->isChecked(); });
  }
  template <class F> void BindCombo(QComboBox *AControl, F ASetting)
  {
    using E = std::remove_reference_t<decltype(ASetting())>;
    Bind([=] { AControl->setCurrentIndex(static_cast<int>(ASetting())); },
         [=] { ASetting() = static_cast<E>(std::max(0, AControl->currentIndex())); });
  }
  template <class F> void BindSpin(QSpinBox *AControl, F ASetting)
  {
    using T = std::remove_reference_t<decltype(ASetting())>;
    Bind([=] { AControl->setValue(static_cast<int>(ASetting())); },
         [=] { ASetting() = static_cast<T>(AControl->value()); });
  }
  template <class F> void BindText(QLineEdit *AControl, F ASetting)
  {
    Bind([=] { AControl->setText(ASetting()); }, [=] { ASetting() = AControl->text(); });
  }
  void LoadBindings();
  void SaveBindings();

private:
  QVBoxLayout *FLayout;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> FBindings;
};
