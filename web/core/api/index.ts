export { ApiError, isApiError, INVALID_ANSWER_MESSAGE, NETWORK_ERROR_MESSAGE } from './ApiError';
export { request, requestAnswer, requestText, type RequestOptions } from './request';
export { call, checkAnswer, type CallInput } from './call';
export { buildQuery, type QueryValue } from './buildQuery';
export { errorMessage, translateServiceMessage } from './translate';
export { refreshAccessToken } from './tokenRefresh';
export { getServiceBaseUrl, setServiceBaseUrl } from './transport';
