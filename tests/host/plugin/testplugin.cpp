// The stack plug-in that the host tests load. Its window is an event client that closes on its
// stack's close event; it records the host's calls, announces a model and an item on demand,
// and asks a question and a file name through the standard dialogs.
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto* callLabel = new QLabel(calls, this);
    callLabel->setObjectName("callLabel");
    rowLabel = new QLabel("row -1", this);
    rowLabel->setObjectName("rowLabel");
    nameEdit = new QLineEdit("Mark", this);
    nameEdit->setObjectName("nameEdit");
    auto* mark = new QPushButton("&Mark", this);
    mark->setObjectName("markButton");
    auto* ask = new QPushButton("&Ask", this);
    answerLabel = new QLabel(this);
    answerLabel->setObjectName("answerLabel");
    for (QWidget* w : std::initializer_list<QWidget*>{modules, callLabel, rowLabel, nameEdit, mark, ask, answerLabel})
      layout->addWidget(w);
    connect(modules, &QListWidget::currentRowChanged, this,
            [this](int row) { rowLabel->setText(QString("row %1").arg(row)); });
    connect(mark, &QPushButton::clicked, this, &TestWindow::mark);
    connect(ask, &QPushButton::clicked, this, &TestWindow::ask);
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
