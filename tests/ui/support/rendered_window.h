// A window drawn into an image of its own, as it would show on screen. Tests
// read its pixels from the image, never from the screen, where windows of
// tests running beside them may lie over it.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>

#include <memory>

class RenderedWindow {
 public:
  explicit RenderedWindow(Fl_Window* window) {
    Fl_Image_Surface surface(window->w(), window->h());
    surface.set_current();
    surface.draw(window);
    image.reset(surface.image());
    Fl_Display_Device::display_device()->set_current();
  }
  // The colour of window pixel (x, y); 0 outside the window.
  Fl_Color at(int x, int y) const {
    if (!image || x < 0 || y < 0 || x >= image->w() || y >= image->h()) return 0;
    const unsigned char* pixel = pixelData() + (static_cast<size_t>(y) * image->w() + x) * image->d();
    return fl_rgb_color(pixel[0], pixel[1], pixel[2]);
  }

 private:
  const unsigned char* pixelData() const { return reinterpret_cast<const unsigned char*>(image->data()[0]); }
  std::unique_ptr<Fl_RGB_Image> image;
};
