/*
 * Ties the two picture buttons to an exclusive group whose ids are the venation values themselves,
 * so a click reaches venationTypeChanged as the value to keep. The path is one way:
 * setVenationType only checks a button, and the group's idClicked answers clicks, not setChecked,
 * so the kept choice stays unchanged.
 */
#include "plugin/venationtypedialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

QRadioButton* pictureButton(const char* name, const QString& picture, QWidget* parent) {
  auto* button = new QRadioButton(parent);
  button->setObjectName(name);
  button->setIcon(QIcon(picture));
  button->setIconSize(QSize(32, 32));
  return button;
}

}  // namespace

VenationTypeDialog::VenationTypeDialog(QWidget* parent)
    : QWidget(parent),
      pinnateButton(pictureButton("pinnateButton", ":/images/pinnate.png", this)),
      palmateButton(pictureButton("palmateButton", ":/images/Palmate.png", this)) {
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(new QLabel(tr("Venation Type"), this));
  layout->addStretch(1);
  layout->addWidget(pinnateButton);
  layout->addWidget(palmateButton);

  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  // The explicit ids matter: without them QButtonGroup hands out negative ids, which
  // venationTypeChanged would store.
  group->addButton(pinnateButton, VenationPinnate);
  group->addButton(palmateButton, VenationPalmate);
  connect(group, &QButtonGroup::idClicked, this, &VenationTypeDialog::venationTypeChanged);
}

void VenationTypeDialog::setVenationType(const VenationTypeValue& value) {
  if (value == VenationPinnate) pinnateButton->setChecked(true);
  if (value == VenationPalmate) palmateButton->setChecked(true);
}

void VenationTypeDialog::venationTypeChanged(int id) { venationType = id; }
