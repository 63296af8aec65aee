// Page script text defining `watchFrames()`: it starts timing the gaps between page frames and gives
// a function that, once the next frame is painted, stops and gives the longest gap.
export const WATCH_FRAMES = `
  const watchFrames = async () => {
    let last = await new Promise(requestAnimationFrame);
    let longest = 0;
    let watching = true;
    const watch = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      if (watching) requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
    return async () => {
      await new Promise(requestAnimationFrame);
      watching = false;
      return longest;
    };
  };`;
