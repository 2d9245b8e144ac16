/*
 * Keeps the undo and redo stacks of whole character sets. Each edit calls pushUndoRoutine with the
 * set from before it, which also empties redo and marks the set modified. stepHistory pushes the
 * present set onto one stack, loads the top of the other and keeps both buttons enabled only while
 * their stack holds a set.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "mcmchar.h"

void MainWindow::pushUndoRoutine()
{
    pushUndoRoutine(charset());
}

void MainWindow::pushUndoRoutine(CharSet cs)
{
    undoStack.push(cs);
    ui->pushButtonUndo->setEnabled(true);
    // A new edit starts a new line of history, so the undone sets can no longer be redone.
    redoStack.clear();
    ui->pushButtonRedo->setEnabled(false);
    modified = true;
}

void MainWindow::stepHistory(QStack<CharSet> &from, QStack<CharSet> &to, QPushButton *fromButton,
                             QPushButton *toButton)
{
    if (from.isEmpty())
        return;
    // The present set is pushed before the scene is rebuilt from the popped one, so stepping back
    // the other way returns to it.
    to.push(charset());
    toButton->setEnabled(true);
    populateScene(from.pop());
    fromButton->setEnabled(!from.isEmpty());
}

void MainWindow::undoCharset()
{
    stepHistory(undoStack, redoStack, ui->pushButtonUndo, ui->pushButtonRedo);
}

void MainWindow::redoCharset()
{
    stepHistory(redoStack, undoStack, ui->pushButtonRedo, ui->pushButtonUndo);
}

void MainWindow::on_pushButtonUndo_clicked()
{
    modified = true;
    undoCharset();
}

void MainWindow::on_pushButtonRedo_clicked()
{
    modified = true;
    redoCharset();
}

void MainWindow::applyToTargets(const std::function<void(McmChar *)> &operation)
{
    const CharSet before = charset();
    QList<McmChar *> targets;
    const QList<QGraphicsItem *> selected = scene.selectedItems();
    // Every selected scene item is taken to be an McmChar.
    for (QGraphicsItem *item : selected)
        targets.append(static_cast<McmChar *>(item));
    // With nothing selected, the cell shown in the detail view is the only target.
    if (targets.isEmpty() && ui->graphicsViewDetail->currentChar())
        targets.append(ui->graphicsViewDetail->currentChar());
    for (McmChar *cell : std::as_const(targets)) {
        operation(cell);
        cell->update();
    }
    // Only a real change is recorded: resetting a cell that was never edited leaves no undo step
    // and does not mark the set modified.
    if (charset() != before)
        pushUndoRoutine(before);
}

void MainWindow::on_pushButtonAddEdge_clicked()
{
    applyToTargets([](McmChar *cell) { cell->addEdge(); });
}

void MainWindow::on_pushButtonRemoveEdge_clicked()
{
    applyToTargets([](McmChar *cell) { cell->removeEdge(); });
}

void MainWindow::on_pushButtonClearChar_clicked()
{
    applyToTargets([this](McmChar *cell) {
        cell->clear(static_cast<char>(ui->comboBoxDrawColor->currentIndex()));
    });
}

void MainWindow::on_pushButtonResetChar_clicked()
{
    applyToTargets([](McmChar *cell) { cell->reset(); });
}

void MainWindow::on_pushButtonReverseColor_clicked()
{
    applyToTargets([](McmChar *cell) { cell->reverseColor(); });
}
