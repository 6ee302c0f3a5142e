/*
 * Two radio buttons in a box hold the choice of background and are its only state: setting the
 * value checks a button, and reading it looks at the light one.
 */
#include "plugin/vellorabackgroundselector.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

VelloraBackgroundSelector::VelloraBackgroundSelector(QWidget* parent)
    : QWidget(parent),
      group(new QGroupBox(tr("Background Selector"), this)),
      lightButton(new QRadioButton(tr("Ligth Background"), group)),
      darkButton(new QRadioButton(tr("Dark Background"), group)) {
  group->setEnabled(true);
  lightButton->setObjectName("lightBackgroundButton");
  darkButton->setObjectName("darkBackgroundButton");
  auto* buttons = new QVBoxLayout(group);
  buttons->setContentsMargins(5, 5, 5, 5);
  buttons->setSpacing(5);
  buttons->addWidget(lightButton);
  buttons->addWidget(darkButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
}

void VelloraBackgroundSelector::setBackground(const BackgroundValue& value) {
  // The buttons share a parent and so exclude each other: checking one clears the other, and no
  // line has to uncheck it.
  if (value == DarkBackground)
    darkButton->setChecked(true);
  else if (value == LightBackground)
    lightButton->setChecked(true);
}

BackgroundValue VelloraBackgroundSelector::getBackground() const {
  return lightButton->isChecked() ? LightBackground : DarkBackground;
}
