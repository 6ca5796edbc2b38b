// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <vector>

namespace dittaro {
namespace {

// Links with this scheme are resolved inside the help file; any other scheme goes to QTextBrowser.
constexpr const char* kScheme = "chm";

// E.g. page "/tab_start.html" with anchor "a1" gives "chm:/tab_start.html#a1"; an empty anchor
// adds no fragment.
QUrl topicUrl(const HelpTopic& topic) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setPath(QString::fromStdString(topic.page));
    if (!topic.anchor.empty()) {
        url.setFragment(QString::fromStdString(topic.anchor));
    }
    return url;
}

// Pages, style sheets and images come out of the help file; other links leave the viewer.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(const HelpFile& file, QWidget* parent) : QTextBrowser(parent), file_(file) {
        setOpenExternalLinks(true);
    }

    // The fragment is not used, since readTopic reads the whole page; a page missing from the file
    // gives an empty QVariant.
    QVariant loadResource(int type, const QUrl& url) override {
        if (url.scheme() != QLatin1String(kScheme)) {
            return QTextBrowser::loadResource(type, url);
        }
        const std::optional<std::string> bytes =
            file_.readTopic(HelpTopic{url.path().toStdString(), {}});
        if (!bytes) {
            return {};
        }
        const QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
        // Images are decoded into a QImage; pages and style sheets go to the browser as raw bytes.
        if (type == QTextDocument::ImageResource) {
            return QImage::fromData(data);
        }
        return data;
    }

private:
    // This refers to the window's own file_, and the browser is a child of that window, so it
    // never outlives the file.
    const HelpFile& file_;
};

} // namespace

HelpWindow::HelpWindow(HelpFile file, std::filesystem::path path)
    : QWidget(nullptr, Qt::Window), file_(std::move(file)), path_(std::move(path)) {
    setObjectName(QStringLiteral("HelpWindow"));
    // Deletion on close is what lets HelpViewer's QPointer drop the window once the user closes
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(file_.title()));

    contents_ = new QTreeWidget(this);
    contents_->setObjectName(QStringLiteral("HelpContents"));
    contents_->header()->hide();
    browser_ = new HelpBrowser(file_, this);
    browser_->setObjectName(QStringLiteral("HelpTopic"));

    // The stack of open ancestors: an entry of depth d hangs under parents[d-1]. E.g. depths
    // 0,1,1,0 give A at top, B and C under A, and D at top again, because resize(1) drops B before
    // C is added.
    std::vector<QTreeWidgetItem*> parents;
    for (const ContentsEntry& entry : file_.contents()) {
        parents.resize(static_cast<std::size_t>(entry.depth));
        auto* item =
            parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromStdString(entry.name));
        item->setData(0, Qt::UserRole, QString::fromStdString(entry.local));
        parents.push_back(item);
    }
    contents_->expandAll();
    // Entries with an empty local only group others and show no page.
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString local = item->data(0, Qt::UserRole).toString();
        if (!local.isEmpty()) {
            showTopic(splitTopic(local.toStdString()));
        }
    });
    // A single click is forwarded as activation, so a click opens the topic as a double click or
    // Enter does.
    connect(contents_, &QTreeWidget::itemClicked, contents_, &QTreeWidget::itemActivated);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(900, 620);
    // The splitter sizes are set after the window's own size, so together they fill its 900-pixel
    // width.
    splitter->setSizes({240, 660});
}

void HelpWindow::showTopic(const HelpTopic& topic) {
    browser_->setSource(topicUrl(topic));
}

void HelpWindow::showContext(int context) {
    const ContextLookup lookup = file_.topicForContext(context);
    // A context number the file does not map leaves lookup.topic empty, and the default topic is
    // shown instead.
    showTopic(lookup.topic ? *lookup.topic : file_.defaultTopic());
}

HelpTopic HelpWindow::currentTopic() const {
    const QUrl url = browser_->source();
    // The fragment comes back as the anchor, so followLanguage can show the same place in another
    // file.
    return HelpTopic{url.path().toStdString(), url.fragment().toStdString()};
}

} // namespace dittaro
