// Joined to veldan.js at link time (--post-js), in the scope of its file system.
// A file the program writes grows in the browser's memory as it is written, 64 KiB
// at a time. The file system grows a file by copying it into a new array, past
// 1 MiB by an eighth at a time: a 1280x1024 picture is copied a dozen times, and
// the new arrays cost the page more than the copying. Here a file that outgrows
// its first write gets room for 4 MiB (or twice what it had) at once, and gives
// back what it did not use when it is closed.
const kRoomBytes = 4 * 1024 * 1024;

MEMFS.expandFileStorage = function (node, newCapacity) {
  const previous = node.contents ? node.contents.length : 0;
  if (previous >= newCapacity) return;
  const grown = new Uint8Array(Math.max(newCapacity, previous * 2, kRoomBytes));
  if (node.usedBytes > 0) grown.set(node.contents.subarray(0, node.usedBytes), 0);
  node.contents = grown;
};

MEMFS.stream_ops.close = function (stream) {
  const node = stream.node;
  if (node.contents && node.contents.length > node.usedBytes) {
    node.contents = node.contents.slice(0, node.usedBytes);
  }
};
