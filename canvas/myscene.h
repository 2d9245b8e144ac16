#ifndef MYSCENE_H
#define MYSCENE_H

#include <QColor>
#include <QCursor>
#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStack>
#include <QString>

class McmChar;
class QGraphicsView;
class QPainter;
class QPainterPath;
class QRubberBand;

// One step of the picture placement history: the picture with its size and place.
struct PictureState
{
    QImage image;
    QSizeF size;
    QPointF pos;
};

// The page scene: holds the 256 cells of the page shown, runs selection,
// insertion and exchange moves, and the picture and text placement modes.
class MyScene : public QGraphicsScene
{
    Q_OBJECT

public:
    MyScene();
    ~MyScene() override;

    void setView(QGraphicsView *view);

    // The cell among items with that index, or null.
    static McmChar *cellWithIndex(const QList<QGraphicsItem *> &items, int index);

    // Gives the hovered look to the cell under the pointer where the set view
    // last saw it, and takes it from every other; no cell has it while the
    // pointer is off the view or the picture takes the pointer there. For
    // whoever changes the page's cells under a pointer at rest.
    void updateHover();

    // Ends a picture placement without writing the picture: the dialog goes,
    // nothing is asked. For a font loaded over the page.
    void endPicturePlacement();

    // Ends a press under way as its release where the set view last saw the
    // pointer would end it, for whoever takes the page away under a held
    // button; the button held on afterwards does nothing.
    void endPress();

signals:
    void editImage(bool on_off, QPoint pt);
    void eyedroppedColor(QColor color);
    void redoEnabled(bool enabled);
    void undoEnabled(bool enabled);
    void charsetChangging();
    void populateScene(QString path);
    void showMcmcharId(int index);

public slots:
    void eyedropperSwitch(bool on_off, int id);
    void eyedropperColorRange(int range);
    void reverseColor();
    void keepRadio(bool keep);
    void redoImage();
    void undoImage();
    void eraserTool(bool on_off, int colorId, int width);
    void saveImage(bool save);
    void previewMode(bool on);
    void addEditImage(QPixmap pixmap, QPointF pos);
    void changeItemColor(int id, int x, int y, char v);
    void addInputText();
    void inputTextChanged(QString text);
    void fromZero(bool on);
    void saveInputText(bool save);
    void updateInputText();

protected:
    bool event(QEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    // Picture placement (myscene_picture.cpp). The ordinary mouse handlers
    // hand over to these first; true means the event ends there.
    // What of the placed picture lies at a scene point.
    enum class PicturePlace { Outside, ResizeHandle, OtherHandle, Eyedropper, Brush, Hand };
    PicturePlace picturePlace(const QPointF &scenePos) const;
    // Whether a move there ends with the picture: while it is dragged, resized
    // or painted, over its handles, and over it with the eyedropper or brush.
    bool pictureTakesPointer(const QPointF &scenePos) const;
    bool picturePress(QGraphicsSceneMouseEvent *event);
    bool pictureMove(QGraphicsSceneMouseEvent *event);
    void pictureReleaseHandles(QGraphicsSceneMouseEvent *event);
    void pictureReleaseCommit(QGraphicsSceneMouseEvent *event);
    void stepPicture(QStack<PictureState> &from, QStack<PictureState> &to,
                     void (MyScene::*fromEnabled)(bool), void (MyScene::*toEnabled)(bool));
    // Draws what lies in the exposed scene rectangle, and only that.
    void drawPictureLayer(QPainter *painter, const QRectF &exposed);
    QPointF mapToImage(QPointF rel) const;
    // The value a commit writes into the cell pixel whose top-left corner
    // lies at this scene point.
    int writtenValue(const QPointF &cellPixel) const;
    void pushImageUndo();
    void pushImageUndo(const QImage &before);
    void pickColour(const QPointF &rel);

    // The area of the selection outline and the drop marker; repainting the
    // area they cover now and covered at the last repaint redraws them.
    QRectF marksRect() const;
    void updateMarks();
    void updateArea(const QRectF &area);
    void pressedMove(QGraphicsSceneMouseEvent *event);
    void showHoverAfterBase();
    // Gives the set view the cursor from a picture (the arrow when it is
    // missing); a cursor already shown is not built and set again.
    void setViewCursor(const char *path, int hotX, int hotY);

    // Text placement (myscene_text.cpp): previews into painter/path, or
    // writes into the cells when both are null.
    void renderInputText(QPainter *painter = nullptr, QPainterPath *path = nullptr);
    void drawTextLayer(QPainter *painter);

    bool pressed = false;
    bool moved = false;
    bool swapMode = false;
    bool swapValid = false;
    QPointF pressOffset;
    int dropTarget = -1;
    int pressIndex = -1;
    QRubberBand *rubberBand = nullptr;
    QPointF rubberOrigin;
    bool bandStepped = false; // the band has followed the pointer since the press
    QGraphicsView *view = nullptr;
    bool resizingPicture = false;
    bool pictureMode = false;
    bool movingPicture = false;
    QSizeF committedSize{-1, -1};
    QSizeF pictureSize{-1, -1};
    QPointF committedPos;
    QPointF picturePos;
    QPointF pictureDragOffset;
    QImage *picture = nullptr;
    // The picture as it is shown at its present size: made again only when
    // the picture's pixels or that size change, not at every repaint.
    QPixmap pictureShown;
    qint64 pictureShownKey = 0;
    QSize pictureShownSize;
    QSizeF ratioSize{-1, -1};
    bool keepRatio = false;
    bool eyedropperOn = false;
    int colourRange = 10;
    bool eraserOn = false;
    bool erasing = false;
    QList<QPointF> eraserPath;
    int eraserColorId = 0;
    int eraserWidth = 2;
    int eyedropperColorId = 0;
    QList<QColor> colorTable;
    bool tickPressed = false;
    bool crossPressed = false;
    bool previewOn = false;
    int hoverIndex = -1;
    // Where the set view last saw the pointer, and the cell shown hovered.
    // Qt's own hover events miss moves the picture takes, releases after a
    // press that grabbed nothing, and pages that change under the pointer.
    QPointF pointerAt;
    bool pointerInView = false;
    Qt::KeyboardModifiers pointerModifiers; // of the last press or move
    QPointer<McmChar> hoverCell;
    QRectF drawnMarks;
    const char *viewCursor = nullptr; // the picture of shownCursor
    QCursor shownCursor;
    bool textMode = false;
    bool textFromZero = false; // the slot fromZero(bool) sets it
    QString inputText;
    QStack<PictureState> pictureRedo;
    QStack<PictureState> pictureUndo;
};

#endif // MYSCENE_H
