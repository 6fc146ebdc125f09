// What a call gave, its lines, or what it threw, in a form that JSON keeps:
// the same in the browser page and in Node.js, to compare the two.
export function outcome(call) {
  try {
    return { lines: call() };
  } catch (error) {
    return {
      error: { type: error.constructor.name, message: error.message, code: error.code, offset: error.offset },
    };
  }
}
