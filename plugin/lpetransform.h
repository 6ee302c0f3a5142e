// The marker-controlled watershed by which the contour extraction segments a photograph. The
// marker regions (8-connected groups of positive marker pixels, the k-th met in raster order
// labelled 2k) flood the relief handed to apply through 4-neighbours, the lowest relief first,
// a plateau breadth-first; a pixel reached by two floods becomes a watershed pixel and at the
// end takes the label of its first labelled neighbour. apply leaves the labels in its
// argument: 2k where the k-th region's flood came, 0 where none did.
//
// Relief values are clamped to the 256 flooding levels 0 ... 255. One object serves one
// flooding: its level stays past the last one, so a later apply only labels the regions of
// its marker (odd labels 2k - 1) and prints the empty-marker line. Sends no progress.
#pragma once

#include <vector>

#include "imaging/pixelmatrixprocessing.h"

class LPETransform : public PixelMatrixProcessing<int> {
 public:
  // No marker, empty queues, level 0.
  LPETransform();
  ~LPETransform() override;

  // Copies the marker image: positive values mark marker pixels, every other value none.
  void setMarker(const PixelMatrix<int>& image);

  // The whole transform on the relief; SizeError, before any change, when the marker and the
  // relief differ in size. An empty marker prints "fonction LPE : pas de pixel empiler lors de
  // l'initialisation" and hands back all zeros.
  void apply(PixelMatrix<int>& relief) override;

 private:
  // The FIFO queues of the flooding: 0 ... 255 one per level, 256 the extra queue of pixels met
  // at or below the current level. Each is an array read from its front; a level queue gives
  // its memory back once emptied, as nothing joins it afterwards, and the extra queue, which
  // is emptied once per level, keeps it.
  class Queues {
   public:
    static constexpr int extra = 256;

    void reset();
    bool isEmpty(int q) const { return front[q] == items[q].size(); }
    void push(int q, int p) { items[q].push_back(p); }
    int pop(int q);
    // The pixel k places behind the front of the queue, or -1.
    int ahead(int q, std::size_t k) const {
      return front[q] + k < items[q].size() ? items[q][front[q] + k] : -1;
    }

   private:
    std::vector<int> items[extra + 1];
    std::size_t front[extra + 1] = {};
  };

  // A pixel's label and relief side by side: the flooding reads both at once.
  struct Cell {
    int label;
    int relief;
  };

  // The working images are framed by one pixel of `outside`, so that neighbours need no
  // bounds check; p is a position in them.
  void LPE2DInit();
  void labelProcessing2D(int p, int label);
  void InitQueue();
  // The lowest non-empty level queue from the current level on, or -1.
  int SelectNextQueue() const;
  // 0 when no pixel was queued (an empty marker), 1 otherwise.
  int LpeApply();
  // Pops the front of queue b and processes it, fetching ahead the cells of a pixel queued
  // later, which lies elsewhere in the image.
  void processNext(int b, int pass);
  void PixelProcess(int p, int pass);
  // own: the label just given to p.
  void NeighborProcess(int p, int own, int n, int pass);
  void PixelCollision();

  int level = 0;
  PixelMatrix<int> marker;
  Queues fah;
  std::vector<int> collisions;
  int width = 0;
  std::vector<Cell> cells;
};
