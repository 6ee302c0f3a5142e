// The stack plug-in that the host tests load. Its window is an event client that closes on its
// stack's close event; it records the host's calls, announces a model and an item on demand,
// and asks a question and a file name through the standard dialogs. Like the Vellora modules,
// its third module row checks that every slice has a "Petiole" item (a warning box names the
// first that has none), its check button names every such slice in one box, and its sinus
// button asks whether to keep single sinuses. What it is answered it also prints to standard
// output, as "test plug-in: ..." lines.
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <iostream>

#include "stack/framework/zrneventserver.h"
#include "stack/framework/zrnstack.h"
#include "stack/framework/zrnstackplugininterface.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

namespace {

class TestWindow : public QDialog, private ZRNEventClient {
 public:
  TestWindow(ZRNStack& stack, const QString& calls) : stack(stack) {
    setObjectName("testPluginWindow");
    auto* layout = new QVBoxLayout(this);
    auto* modules = new QListWidget(this);
    modules->setObjectName("contentsWidget");
    modules->addItem("First");
    modules->addItem("Second");
    modules->item(1)->setFlags(Qt::NoItemFlags);
    modules->addItem("Checked");
    auto* callLabel = new QLabel(calls, this);
    callLabel->setObjectName("callLabel");
    rowLabel = new QLabel("row -1", this);
    rowLabel->setObjectName("rowLabel");
    nameEdit = new QLineEdit("Mark", this);
    nameEdit->setObjectName("nameEdit");
    auto* mark = new QPushButton("&Mark", this);
    mark->setObjectName("markButton");
    auto* ask = new QPushButton("&Ask", this);
    auto* folder = new QPushButton("&Folder", this);
    auto* check = new QPushButton("Check", this);
    check->setObjectName("checkButton");
    auto* sinus = new QPushButton("Sinus", this);
    answerLabel = new QLabel(this);
    answerLabel->setObjectName("answerLabel");
    for (QWidget* w : std::initializer_list<QWidget*>{modules, callLabel, rowLabel, nameEdit, mark, ask, folder, check, sinus, answerLabel})
      layout->addWidget(w);
    connect(modules, &QListWidget::currentRowChanged, this, &TestWindow::select);
    connect(mark, &QPushButton::clicked, this, &TestWindow::mark);
    connect(ask, &QPushButton::clicked, this, &TestWindow::ask);
    connect(folder, &QPushButton::clicked, this, &TestWindow::chooseFolder);
    connect(check, &QPushButton::clicked, this, &TestWindow::check);
    connect(sinus, &QPushButton::clicked, this, &TestWindow::askSinus);
  }

 private:
  // A model of the edited name with one point on the first slice, both announced.
  void mark() {
    auto* model = new Model;
    model->setName(nameEdit->text().toStdString());
    stack.addModel(model);
    ZRNModelCreateEvent created(*model);
    ZRNEventServer::notifyEvent(created);
    auto* item = new ModelItem;
    item->setModel(model);
    item->setSlice(stack.getSlice(0));
    Vector<int> point(2);
    point[0] = 1;
    point[1] = 2;
    item->appendVertex(point);
    item->attach();
    ZRNModelItemCreateEvent added(*item);
    ZRNEventServer::notifyEvent(added);
  }

  void ask() {
    const auto button = QMessageBox::question(nullptr, "Test", "Go on?");
    const QString file = QFileDialog::getOpenFileName(nullptr, "Open a table");
    answerLabel->setText((button == QMessageBox::Yes ? "yes " : "no ") + file);
    print(answerLabel->text());
  }

  // As the project form chooses its output folder.
  void chooseFolder() {
    QFileDialog dialog(nullptr);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() == QDialog::Accepted) print("folder " + dialog.selectedFiles().join('|'));
  }

  void select(int row) {
    rowLabel->setText(QString("row %1").arg(row));
    if (row != 2) return;
    for (int i = 0; i < stack.getNumSlices(); ++i)
      if (!hasPetiole(i)) {
        const std::string name = stack.getSlice(i)->getName();
        QMessageBox::warning(nullptr, "Warning",
                             QString::fromStdString("Missing Petiole in slice number :" + name));
        return print("row 2 refused");
      }
    print(QString("row 2 on %1 slices").arg(stack.getNumSlices()));
  }

  void check() {
    QString problems;
    for (int i = 0; i < stack.getNumSlices(); ++i)
      if (!hasPetiole(i))
        problems += QString::fromStdString(stack.getSlice(i)->getName()) +
                    ":  no petiole, Please check and correct your stack, save the changes.\n";
    if (!problems.isEmpty()) {
      QMessageBox box;
      box.setText(problems);
      box.exec();
    }
    QMessageBox done;
    done.setText("Check complete");
    done.exec();
    print(QString("checked %1 slices").arg(stack.getNumSlices()));
  }

  void askSinus() {
    QMessageBox question(QMessageBox::Warning, QString(),
                         "Warning, only one sinus detected on slice :\n" +
                             QString::fromStdString(stack.getSlice(0)->getName()) +
                             " => presence a single sinus\n",
                         QMessageBox::Yes | QMessageBox::No);
    question.setInformativeText("Do you want to keep all single sinuses?");
    question.setDefaultButton(QMessageBox::Yes);
    print(question.exec() == QMessageBox::Yes ? "single sinuses kept" : "single sinuses dropped");
  }

  bool hasPetiole(int slice) const {
    const StackSlice& s = *stack.getSlice(slice);
    for (int k = 0; k < s.getNumItems(); ++k)
      if (s.getItem(k)->getModel() && s.getItem(k)->getModel()->getName() == "Petiole") return true;
    return false;
  }

  static void print(const QString& line) {
    std::cout << "test plug-in: " << line.toStdString() << std::endl;
  }

  void stackCloseEvent(ZRNStackCloseEvent& event) override {
    if (event.getStack() == &stack) close();
  }

  ZRNStack& stack;
  QLabel* rowLabel;
  QLineEdit* nameEdit;
  QLabel* answerLabel;
};

}  // namespace

class HostTestPlugin : public QObject, public ZRNStackPluginInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ZRNStackPluginInterface_metadataIid FILE "testplugin.json")
  Q_INTERFACES(ZRNStackPluginInterface)

 public:
  QString getPluginName() override {
    calls << "name";
    return "Host test plug-in";
  }
  void setStack(ZRNStack& value) override {
    calls << "setStack";
    stack = &value;
  }
  void setMediator(ZRNRootMediator&) override { calls << "setMediator"; }
  void run() override {
    calls << "run";
    auto* window = new TestWindow(*stack, calls.join(','));
    window->show();
  }

 private:
  ZRNStack* stack = nullptr;
  QStringList calls;
};

#include "testplugin.moc"
