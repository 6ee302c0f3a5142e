// The venation row of the new-project form: a pinnate and a palmate picture as two exclusive
// radio buttons. No button is checked until setVenationType; the choice is the last button
// clicked (0 at construction).
#pragma once

#include <QWidget>

#include "plugin/venationtypevalue.h"

class QRadioButton;

class VenationTypeDialog : public QWidget {
  Q_OBJECT

 public:
  explicit VenationTypeDialog(QWidget* parent = nullptr);

  // Checks the pinnate button for 0 and the palmate button for 1, other values nothing; the
  // choice itself is left as it is.
  void setVenationType(const VenationTypeValue& value);
  VenationTypeValue getVenationType() const { return venationType; }

 public Q_SLOTS:
  // The id of the clicked button: 0 pinnate, 1 palmate.
  void venationTypeChanged(int id);

 private:
  VenationTypeValue venationType = VenationPinnate;
  QRadioButton* pinnateButton;
  QRadioButton* palmateButton;
};
