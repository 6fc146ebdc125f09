// ES module entry of brenlow_native_tools for Node.js: the CommonJS entry's
// exports, ready on import.
import binding from './index.js';

export const { wrap, wrapBytes, backend, version, BACKEND_ENV } = binding;
export default binding;
