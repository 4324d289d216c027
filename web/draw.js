// The picture's canvas, drawn off the page's thread (an OffscreenCanvas in
// a worker): the frame's changed rectangles come in as RGBA pixels. At a
// whole multiple the picture's canvas is the frame's size and they are put
// straight into it; otherwise they are put into a canvas of the frame's
// size, which is drawn onto the picture enlarged by a whole number with
// hard edges. The canvas then reaches the browser's compositor without a
// rendering step of the page itself.
"use strict";

let picture = null, ctx = null, enlarge = 1, drawn = false;
const frame = new OffscreenCanvas(640, 480);
const frameCtx = frame.getContext("2d", { alpha: false });
let frameBehind = false;  // the frame went straight into the picture

onmessage = (e) => {
  const m = e.data;
  if (m.canvas) {
    picture = m.canvas;
    ctx = picture.getContext("2d", { alpha: false });
  }
  if (m.enlarge) {
    if (frameBehind) frameCtx.drawImage(picture, 0, 0);
    frameBehind = false;
    enlarge = m.enlarge;
    picture.width = 640 * enlarge;
    picture.height = 480 * enlarge;
    ctx = picture.getContext("2d", { alpha: false });
    ctx.imageSmoothingEnabled = false;
    if (drawn) ctx.drawImage(frame, 0, 0, picture.width, picture.height);
  }
  if (m.pixels) {
    const image = new ImageData(m.pixels, m.w, m.h);
    drawn = true;
    if (enlarge === 1) {
      ctx.putImageData(image, m.x, m.y);
      frameBehind = true;
    } else {
      frameCtx.putImageData(image, m.x, m.y);
      const k = enlarge;
      ctx.drawImage(frame, m.x, m.y, m.w, m.h, m.x * k, m.y * k, m.w * k, m.h * k);
    }
    // The buffer goes back to the page for its next frame.
    postMessage(m.pixels.buffer, [m.pixels.buffer]);
  }
};
