// TPDFRectangle: a four-number box array read with its corners in order.
#pragma once

namespace pdf {

class TPDFObject;

class TPDFRectangle {
  public:
    // Reads [x1 y1 x2 y2]; any other shape leaves the rectangle invalid.
    explicit TPDFRectangle(TPDFObject* array);
    TPDFRectangle(double x1, double y1, double x2, double y2);

    bool valid() const { return valid_; }
    double left() const { return left_; }
    double bottom() const { return bottom_; }
    double right() const { return right_; }
    double top() const { return top_; }
    double width() const { return right_ - left_; }
    double height() const { return top_ - bottom_; }

  private:
    void Normalise();
    bool valid_ = false;
    double left_ = 0, bottom_ = 0, right_ = 0, top_ = 0;
};

}  // namespace pdf
