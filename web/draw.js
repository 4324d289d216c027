// The picture's canvas, drawn off the page's thread (an OffscreenCanvas in
// a worker): the frame's changed rectangles come in as RGBA pixels and are
// put into a canvas of the frame's size, which is drawn onto the picture
// enlarged by a whole number with hard edges. The canvas then reaches the
// browser's compositor without a rendering step of the page itself.
"use strict";

let picture = null, ctx = null, enlarge = 1, drawn = false;
const frame = new OffscreenCanvas(640, 480);
const frameCtx = frame.getContext("2d", { alpha: false });

function show(x, y, w, h) {
  const m = enlarge;
  ctx.drawImage(frame, x, y, w, h, x * m, y * m, w * m, h * m);
}

onmessage = (e) => {
  const m = e.data;
  if (m.canvas) {
    picture = m.canvas;
    ctx = picture.getContext("2d", { alpha: false });
  }
  if (m.enlarge) {
    enlarge = m.enlarge;
    picture.width = 640 * enlarge;
    picture.height = 480 * enlarge;
    ctx = picture.getContext("2d", { alpha: false });
    ctx.imageSmoothingEnabled = false;
    if (drawn) show(0, 0, 640, 480);
  }
  if (m.pixels) {
    frameCtx.putImageData(new ImageData(m.pixels, m.w, m.h), m.x, m.y);
    drawn = true;
    show(m.x, m.y, m.w, m.h);
  }
};
